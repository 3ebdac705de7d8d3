// The rendition of a file in ranges of its lines, several rendered at the same time, each
// into a buffer of its own, and handed to the sink in the file's order. The colour in force
// is all that runs from one range into the next; only lines with a code can change it, so
// a range finds the colour it opens in from the coded lines just before it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "viewer/file/line_store.h"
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

// Receives the rendition in large pieces; returns false to stop it.
using RenditionSink = std::function<bool(std::string_view piece)>;

// The rendition of one range, in room lent from one block for all ranges: fresh memory
// costs a fault per page, slow enough here, and mapping more of it while other threads
// fault theirs in holds them all up. A range that needs more gets memory of its own.
class RangeOutput {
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

// Renders lines [first, end), the first of them opening in `opening`, into `output`.
using RangeRender =
    std::function<void(LineNumber first, LineNumber end, int opening, RangeOutput& output)>;

// Renders lines 1..n of `lines` into `sink` as laid out, each range by `render`;
// `longest` is the most bytes the rendition of one line can take. Returns false when the
// sink stopped it; the pieces then end after the range they are rendering.
bool render_ranges(const LineStore& lines, const SlotTable& slots, const RenditionSink& sink,
                    RenditionLayout layout, std::size_t longest, const RangeRender& render);

// Renders lines 1..n of `lines` in `style` into `sink` as laid out. Returns false when the
// sink stopped it.
template <class Style>
bool render_in_ranges(const LineStore& lines, const SlotTable& slots, const Style& style,
                       const RenditionSink& sink, RenditionLayout layout) {
    using Rendition = ColourRendition<Style>;
    return render_ranges(
        lines, slots, sink, layout, Rendition::bound(longest_line),
        [&](LineNumber first, LineNumber end, int opening, RangeOutput& output) {
            Rendition rendition(slots, style, lines.arena(), opening);
            output.clear();
            for (LineNumber i = first; i < end; ++i) {
                const std::string_view line = lines.line(i);
                char* const room = output.room_for(Rendition::bound(line.size()));
                output.end_at(rendition.render_line(i, line, room));
            }
        });
}

}  // namespace viewer
