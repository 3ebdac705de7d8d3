// The rendition of a file in ranges of its lines, all rendered at the same time, each into
// a buffer of its own, and handed to the sink in the file's order. The colour in force is
// all that runs from one range into the next, and only lines with a code can change it: a
// first pass, on every thread, finds the colour each range leaves in force from its own
// last coded lines, and the colours each range opens in follow from those in one walk, so
// that no range waits for the rendering of another.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "viewer/file/line_store.h"
#include "viewer/parallel/parallel_pieces.h"
#include "viewer/slots/slot_table.h"
#include "viewer/render/colour_rendition.h"

namespace viewer {

// How a rendition is cut up: ranges of lines that start within `range_bytes` bytes of
// each other, rendered `pieces` at a time. Memory grows with both: each piece holds the
// rendition of one range until its turn comes.
struct RenditionLayout {
    std::size_t pieces = 1;
    std::size_t range_bytes = 1;
};

// The layout for a file of `bytes` bytes: one piece, on the calling thread, for a small one.
RenditionLayout rendition_layout(std::size_t bytes);

// The lines of one range: [first, end).
struct LineRange {
    LineNumber first = 1;
    LineNumber end = 1;
};

// How many ranges of `range_bytes` bytes lines 1..n of `lines` take: every byte from the
// first line's start to the last line's end lies in one.
std::size_t range_count(const LineStore& lines, std::size_t range_bytes);

// Range w of them: the lines that start in bytes [w, w + 1) times `range_bytes` of that
// span. A range may hold no line. Each range is found on its own, so that threads that
// share the ranges out find each as they take it up.
LineRange byte_range(const LineStore& lines, std::size_t range_bytes, std::size_t w);

// Receives the rendition in large pieces; returns false to stop it.
using RenditionSink = std::function<bool(std::string_view piece)>;

// The rendition of one range, in room lent from one block for all ranges: fresh memory
// costs a fault per page, slow enough here, and mapping more of it while other threads
// fault theirs in holds them all up. A range that needs more gets memory of its own. Each
// output has a cache line to itself: its end moves with every line rendered, and outputs
// side by side on one line, each in a thread of its own, made every thread wait for the
// line at every step.
class alignas(cache_line) RangeOutput {
public:
    RangeOutput(char* room, std::size_t capacity) : data_(room), capacity_(capacity) {}

    void clear() { used_ = 0; }
    // Room for `bytes` more at the end, which stays valid until the next call.
    char* room_for(std::size_t bytes) {
        if (bytes > capacity_ - used_) grow(used_ + bytes);
        return data_ + used_;
    }
    void end_at(const char* end) { used_ = static_cast<std::size_t>(end - data_); }
    std::string_view text() const { return {data_, used_}; }

private:
    void grow(std::size_t least);

    char* data_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> own_;  // once the lent room was too small
};

struct OutputResult {
    enum class End {
        complete,
        reader_gone,  // the pipe's reader closed it: nobody wants the rest
        failed,
    };
    End end = End::complete;
    int error = 0;  // the system's error code when failed
};

// A sink that hands each piece whole to the open descriptor `fd`, however many writes that
// takes, and keeps in `result` how the writing ended. Expects SIGPIPE to be ignored, so
// that a closed pipe shows as EPIPE.
RenditionSink descriptor_sink(int fd, OutputResult& result);

// Renders range w of the ranges into `output`; the renditions of the ranges before it are
// not to be relied on (they may not be made yet).
using RangeRender = std::function<void(std::size_t w, RangeOutput& output)>;

// Renders `ranges` ranges into `sink`, each by `render`, on `threads` threads, handed on in
// their order; a range's output starts with room for `room` bytes. Each thread first calls
// `first`, when given. Returns false when the sink stopped it; the threads then end after
// the range they are rendering.
bool render_ranges(std::size_t ranges, std::size_t threads, std::size_t room,
                    const RenditionSink& sink, const RangeRender& render,
                    const std::function<void()>& first = {});

// Renders the lines of one range, from the colour in force where it begins.
using LineRangeRender = std::function<void(LineRange range, int opening, RangeOutput& output)>;

// Renders lines 1..n of `lines` into `sink` in the ranges of `layout` (those of
// byte_range), each by `render` from the colour in force where it begins, as the
// renditions carry it from line to line: the colour left by the last code before it that
// selects one, or the first colour. The threads that render find the ranges and those
// colours first, each range looked at on its own and then joined in one walk over the
// ranges. A range's output starts with room for `room` bytes.
bool render_line_ranges(const LineStore& lines, const SlotTable& slots, RenditionLayout layout,
                        std::size_t room, const RenditionSink& sink,
                        const LineRangeRender& render);

// Renders the lines of `lines`, whose bytes were only checked, in `style` into `sink` on the
// calling thread, from the first to the last, handing on about `range_bytes` at a time.
// Returns false when the sink stopped it.
template <class Style>
bool render_walked(const LineStore& lines, const SlotTable& slots, const Style& style,
                   const RenditionSink& sink, std::size_t range_bytes) {
    using Rendition = ColourRendition<Style>;
    const std::size_t room = 2 * range_bytes + Rendition::bound(longest_line);
    const auto lent = std::make_unique_for_overwrite<char[]>(room);
    RangeOutput output(lent.get(), room);
    Rendition rendition(slots, style, lines.arena());
    bool going = true;
    lines.walk_lines([&](LineNumber i, std::string_view line, bool marked) {
        char* const at = output.room_for(Rendition::bound(line.size()));
        output.end_at(rendition.render_line(i, line, at, marked));
        if (output.text().size() < range_bytes) return true;
        going = sink(output.text());
        output.clear();
        return going;
    });
    return going && (output.text().empty() || sink(output.text()));
}

// Renders lines 1..n of `lines` in `style` into `sink` as laid out, or in order on the
// calling thread where they were only checked. Returns false when the sink stopped it.
template <class Style>
bool render_in_ranges(const LineStore& lines, const SlotTable& slots, const Style& style,
                       const RenditionSink& sink, RenditionLayout layout) {
    using Rendition = ColourRendition<Style>;
    if (lines.only_checked()) return render_walked(lines, slots, style, sink, layout.range_bytes);
    return render_line_ranges(
        lines, slots, layout, 2 * layout.range_bytes + Rendition::bound(longest_line), sink,
        [&](LineRange range, int opening, RangeOutput& output) {
            Rendition rendition(slots, style, lines.arena(), opening);
            lines.visit_lines(range.first, range.end,
                              [&](LineNumber i, std::string_view line, bool marked) {
                                  char* const room = output.room_for(Rendition::bound(line.size()));
                                  output.end_at(rendition.render_line(i, line, room, marked));
                              });
        });
}

}  // namespace viewer
