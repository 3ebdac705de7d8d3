#include "viewer/render/rendition_ranges.h"

#include <fcntl.h>

#include <cerrno>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/write_all.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/parallel/parallel_pieces.h"
#include "viewer/slots/slot_index.h"

namespace viewer {

namespace {

// A thread renders a share of about this much of a file; a smaller file is rendered on the
// calling thread alone, where starting a thread would cost more than it saves.
constexpr std::size_t bytes_per_piece = std::size_t{1} << 20;
// Ranges small enough for their rendition to stay in the processor's cache until written,
// and for little fresh memory: the renditions waiting for their turn are the most memory
// a rendition takes. Several threads take many ranges each, which shares the work out
// evenly however fast each thread gets going.
constexpr std::size_t single_range = std::size_t{256} << 10;
constexpr std::size_t parallel_range = std::size_t{128} << 10;
// Each thread may finish this many ranges ahead of the sink, so that a slow range holds
// up no thread: with two, fifteen threads rendering plain lines waited for a free output
// long enough to take 8% longer.
constexpr std::size_t outputs_per_piece = 4;
// The pipe size asked for when the output is a pipe: the most an ordinary user may set.
constexpr int pipe_bytes = 1 << 20;
// No attribute: a range or a line that sets none.
constexpr int colour_unknown = -1;

// The first line that starts `start` bytes or more after the first line's start; n + 1
// when none does.
LineNumber first_line_from(const LineStore& lines, std::size_t start) {
    const auto first = static_cast<std::size_t>(lines.line(1).data() - lines.arena().data());
    return lines.first_line_from(first + start);
}

// Room for `count` ranges' renditions of `share` bytes each.
class OutputRoom {
public:
    OutputRoom(std::size_t count, std::size_t share)
        : block_(std::make_unique_for_overwrite<char[]>(count * share)) {
        outputs_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) outputs_.emplace_back(block_.get() + i * share, share);
    }

    std::vector<RangeOutput>& outputs() { return outputs_; }

private:
    std::unique_ptr<char[]> block_;
    std::vector<RangeOutput> outputs_;
};

// A range taken up by a thread, and the output to render it into.
struct TakenRange {
    std::size_t range = 0;
    RangeOutput* output = nullptr;
};

// What the threads share: the range each takes up next and the renditions finished out of
// turn. A thread hands its finished range on and goes on with the next while outputs are
// free: whoever finishes the range whose turn it is writes it and those after it that are
// ready, so nobody waits for a turn. A thread waits only for a free output, when the sink
// is slower than the rendering.
class Handover {
public:
    Handover(std::size_t ranges, std::vector<RangeOutput>& outputs, const RenditionSink& sink)
        : sink_(sink), finished_(ranges, nullptr) {
        for (RangeOutput& output : outputs) free_.push_back(&output);
    }

    // The next range and an output for it; none when all ranges are taken or the
    // rendition stopped. Waits while every output holds a rendition not yet written.
    std::optional<TakenRange> take() {
        std::unique_lock<std::mutex> hold(lock_);
        output_freed_.wait(hold, [&] { return over() || !free_.empty(); });
        if (over()) return std::nullopt;
        RangeOutput* const output = free_.back();
        free_.pop_back();
        const TakenRange taken{next_++, output};
        // Whoever still waits for an output now waits for nothing.
        if (over()) output_freed_.notify_all();
        return taken;
    }

    // The rendition of the range is complete; it goes to the sink in its turn.
    void finish(TakenRange taken) {
        std::unique_lock<std::mutex> hold(lock_);
        finished_[taken.range] = taken.output;
        if (writing_) return;  // the thread that writes takes this one up in its turn
        writing_ = true;
        while (!stopped_ && turn_ < finished_.size() && finished_[turn_] != nullptr) {
            RangeOutput* const output = std::exchange(finished_[turn_], nullptr);
            hold.unlock();
            const bool go_on = write(*output);
            hold.lock();
            free_.push_back(output);
            ++turn_;
            if (!go_on) stop_locked();
            // One output is free, which one thread can take: waking them all for it, range
            // after range, costs more than the writing when the output is a pipe.
            output_freed_.notify_one();
        }
        writing_ = false;
    }

    void stop() {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_locked();
    }

    bool stopped() {
        const std::lock_guard<std::mutex> hold(lock_);
        return stopped_;
    }

private:
    bool over() const { return stopped_ || next_ == finished_.size(); }

    // Everybody waiting wakes up to end; the lock is held.
    void stop_locked() {
        stopped_ = true;
        output_freed_.notify_all();
    }

    bool write(const RangeOutput& output) {
        try {
            return output.text().empty() || sink_(output.text());
        } catch (...) {
            const std::lock_guard<std::mutex> hold(lock_);
            stop_locked();
            writing_ = false;
            throw;
        }
    }

    const RenditionSink& sink_;
    std::mutex lock_;
    std::condition_variable output_freed_;
    std::size_t next_ = 0;  // the next range to take up
    std::size_t turn_ = 0;  // the next range to write
    bool writing_ = false;  // a thread writes the finished ranges in their turn
    bool stopped_ = false;
    std::vector<RangeOutput*> finished_;  // renditions waiting for their turn
    std::vector<RangeOutput*> free_;
};

// The colour that the last line of `range` to set one leaves in force, or colour_unknown
// when no line there sets one. Only coded lines are looked at, from the last.
int colour_left_by(const LineStore& lines, const SlotIndex& slots, LineRange range) {
    for (LineNumber line = lines.last_marked_line_before(range.end); line >= range.first;
         line = lines.last_marked_line_before(line)) {
        const int colour = colour_after(lines.line(line), colour_unknown, slots);
        if (colour != colour_unknown) return colour;
    }
    return colour_unknown;
}

// The line after range w of `count` ranges of `range_bytes`.
LineNumber range_end(const LineStore& lines, std::size_t range_bytes, std::size_t w,
                     std::size_t count) {
    return w + 1 < count ? first_line_from(lines, (w + 1) * range_bytes) : lines.count() + 1;
}

// Each range opens in what the nearest range before it that sets a colour leaves, as
// `openings` holds it for each range.
void open_from_left(std::vector<int>& openings) {
    int colour = first_colour;
    for (int& opening : openings) {
        const int left = opening;
        opening = colour;
        if (left != colour_unknown) colour = left;
    }
}

// Where each range of a rendition ends and the colour it opens in, found by the rendering
// threads before they render: on threads started for it, twice, the finding took a sixth
// of the whole filter of a million lines, most of it for starting them.
class RangePlan {
public:
    RangePlan(const LineStore& lines, const SlotTable& slots, std::size_t range_bytes)
        : lines_(lines),
          slots_(slots),
          range_bytes_(range_bytes),
          ends_(range_count(lines, range_bytes)),
          openings_(ends_.size(), colour_unknown),
          ending_(ends_.size()),
          leaving_(ends_.size()),
          opening_(1) {}

    std::size_t count() const { return ends_.size(); }
    // The share of a thread that is to render, before it does.
    void find() {
        ending_.run([&](std::size_t w) { ends_[w] = range_end(lines_, range_bytes_, w, count()); });
        leaving_.run([&](std::size_t w) { openings_[w] = colour_left_by(lines_, slots_, range(w)); });
        opening_.run([&](std::size_t) { open_from_left(openings_); });
    }
    LineRange range(std::size_t w) const { return {w > 0 ? ends_[w - 1] : 1, ends_[w]}; }
    int opening(std::size_t w) const { return openings_[w]; }

private:
    const LineStore& lines_;
    // The last codes of every range are looked up: thousands of walks over the table.
    SlotIndex slots_;
    std::size_t range_bytes_;
    std::vector<LineNumber> ends_;
    std::vector<int> openings_;  // the colour each range leaves, until all are found
    SharedStep ending_;
    SharedStep leaving_;
    SharedStep opening_;
};

// One thread's share: ranges taken one after another, each rendered and handed on.
void render_share(const RangeRender& render, Handover& handover) {
    try {
        while (const std::optional<TakenRange> taken = handover.take()) {
            taken->output->clear();
            render(taken->range, *taken->output);
            handover.finish(*taken);
        }
    } catch (...) {
        // The others would wait for this thread's ranges for ever.
        handover.stop();
        throw;
    }
}

}  // namespace

RenditionLayout rendition_layout(std::size_t bytes) {
    const std::size_t pieces = piece_count(bytes, bytes_per_piece);
    return {pieces, pieces > 1 ? parallel_range : single_range};
}

std::size_t range_count(const LineStore& lines, std::size_t range_bytes) {
    if (lines.count() == 0) return 0;
    const std::string_view last = lines.line(lines.count());
    const std::size_t span = static_cast<std::size_t>(last.data() - lines.line(1).data()) + last.size();
    return span / range_bytes + 1;
}

LineRange byte_range(const LineStore& lines, std::size_t range_bytes, std::size_t w) {
    const std::size_t count = range_count(lines, range_bytes);
    return {w > 0 ? range_end(lines, range_bytes, w - 1, count) : 1,
            range_end(lines, range_bytes, w, count)};
}

bool render_ranges(std::size_t ranges, std::size_t threads, std::size_t room,
                    const RenditionSink& sink, const RangeRender& render,
                    const std::function<void()>& first) {
    OutputRoom outputs(std::min(outputs_per_piece * threads, ranges), room);
    Handover handover(ranges, outputs.outputs(), sink);
    run_pieces(std::min(threads, std::max<std::size_t>(ranges, 1)), [&](std::size_t) {
        if (first) first();
        render_share(render, handover);
    });
    return !handover.stopped();
}

bool render_line_ranges(const LineStore& lines, const SlotTable& slots, RenditionLayout layout,
                        std::size_t room, const RenditionSink& sink,
                        const LineRangeRender& render) {
    RangePlan plan(lines, slots, layout.range_bytes);
    return render_ranges(
        plan.count(), layout.pieces, room, sink,
        [&](std::size_t w, RangeOutput& output) { render(plan.range(w), plan.opening(w), output); },
        [&] { plan.find(); });
}

RenditionSink descriptor_sink(int fd, OutputResult& result) {
    // A pipe that holds more takes fewer turns of writer and reader for the same bytes.
    // Only a hint: a descriptor that is no pipe, or a size above the system's limit, keeps
    // what it has, and the writing is the same either way.
    (void)fcntl(fd, F_SETPIPE_SZ, pipe_bytes);
    return [fd, &result](std::string_view piece) {
        if (console::write_all(fd, piece)) return true;
        const int code = errno;
        result = {code == EPIPE ? OutputResult::End::reader_gone : OutputResult::End::failed, code};
        return false;
    };
}

void RangeOutput::grow(std::size_t least) {
    const std::size_t capacity = std::max(least, 2 * capacity_);
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ > 0) std::memcpy(larger.get(), data_, used_);
    own_ = std::move(larger);
    data_ = own_.get();
    capacity_ = capacity;
}

}  // namespace viewer
