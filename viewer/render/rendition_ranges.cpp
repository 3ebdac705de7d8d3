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

namespace viewer {

namespace {

// A thread renders a share of about this much of a file; a smaller file is rendered on the
// calling thread alone, where starting a thread would cost more than it saves.
constexpr std::size_t bytes_per_piece = std::size_t{1} << 20;
// LineRanges small enough for their rendition to stay in the processor's cache until written,
// and for little fresh memory: the renditions waiting for their turn are the most memory
// a rendition takes. Several pieces take many ranges each, which shares the work out
// evenly however fast each thread gets going.
constexpr std::size_t single_range = std::size_t{256} << 10;
constexpr std::size_t parallel_range = std::size_t{128} << 10;
// Each piece may finish this many ranges ahead of the sink, so that a slow range holds
// up no piece.
constexpr std::size_t outputs_per_piece = 2;
// The pipe size asked for when the output is a pipe: the most an ordinary user may set.
constexpr int pipe_bytes = 1 << 20;
// No attribute: a range whose opening colour is not found yet, a line that sets none.
constexpr int colour_unknown = -1;

// The lines of one range: [first, end).
struct LineRange {
    LineNumber first = 1;
    LineNumber end = 1;
};

// The lines' ranges: range w holds the lines that start in bytes [w, w + 1) times
// range_bytes of the span from the first line's start to the last line's end.
class LineRanges {
public:
    LineRanges(const LineStore& lines, std::size_t range_bytes)
        : lines_(lines), range_bytes_(range_bytes) {
        if (lines.count() == 0) return;
        const std::string_view last = lines.line(lines.count());
        count_ = (offset_of(lines.count()) + last.size()) / range_bytes_ + 1;
    }

    std::size_t count() const { return count_; }
    std::size_t range_bytes() const { return range_bytes_; }
    LineRange range(std::size_t w) const { return {first_line(w), first_line(w + 1)}; }

private:
    std::size_t offset_of(LineNumber line) const {
        return static_cast<std::size_t>(lines_.line(line).data() - lines_.line(1).data());
    }
    // The first line that starts in range w or later; n + 1 when none does.
    LineNumber first_line(std::size_t w) const {
        if (w >= count_) return lines_.count() + 1;
        const std::size_t start = w * range_bytes_;
        LineNumber low = 1;
        LineNumber high = lines_.count() + 1;
        while (low < high) {
            const LineNumber middle = low + (high - low) / 2;
            if (offset_of(middle) < start) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    const LineStore& lines_;
    std::size_t range_bytes_;
    std::size_t count_ = 0;
};

// Room for `count` ranges' renditions, each twice its range: most text becomes less than
// half as long again.
class OutputRoom {
public:
    OutputRoom(std::size_t count, std::size_t range_bytes, std::size_t longest)
        : share_(2 * range_bytes + longest),
          block_(std::make_unique_for_overwrite<char[]>(count * share_)) {
        outputs_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            outputs_.emplace_back(block_.get() + i * share_, share_);
        }
    }

    std::vector<RangeOutput>& outputs() { return outputs_; }

private:
    std::size_t share_;
    std::unique_ptr<char[]> block_;
    std::vector<RangeOutput> outputs_;
};

// A range taken up by a piece, and the output to render it into.
struct TakenRange {
    std::size_t range = 0;
    RangeOutput* output = nullptr;
};

// What the pieces share: the range each takes up next, the colour each range opens in
// once its piece has found it, and the renditions finished out of turn. A piece hands its
// finished range on and goes on with the next while outputs are free: whoever finishes the
// range whose turn it is writes it and those after it that are ready, so nobody waits for
// a turn. A piece waits only for a free output (the sink is slower than the rendering) or
// for the opening colour of the range before its own, taken earlier: the piece with the
// first unfinished range never waits, so all of them get on.
class Handover {
public:
    Handover(std::size_t ranges, std::vector<RangeOutput>& outputs, const RenditionSink& sink)
        : sink_(sink), openings_(ranges, colour_unknown), finished_(ranges, nullptr) {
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

    void publish_opening(std::size_t range, int colour) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            openings_[range] = colour;
        }
        opening_found_.notify_all();
    }

    // The colour that `range` opens in, once found; none when the rendition stopped.
    std::optional<int> opening_of(std::size_t range) {
        std::unique_lock<std::mutex> hold(lock_);
        opening_found_.wait(hold,
                            [&] { return stopped_ || openings_[range] != colour_unknown; });
        if (openings_[range] == colour_unknown) return std::nullopt;
        return openings_[range];
    }

    // The rendition of the range is complete; it goes to the sink in its turn.
    void finish(TakenRange taken) {
        std::unique_lock<std::mutex> hold(lock_);
        finished_[taken.range] = taken.output;
        if (writing_) return;  // the piece that writes takes this one up in its turn
        writing_ = true;
        while (!stopped_ && turn_ < finished_.size() && finished_[turn_] != nullptr) {
            RangeOutput* const output = std::exchange(finished_[turn_], nullptr);
            hold.unlock();
            const bool go_on = write(*output);
            hold.lock();
            free_.push_back(output);
            ++turn_;
            if (!go_on) stop_locked();
            // One output is free, which one piece can take: waking them all for it, range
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
        opening_found_.notify_all();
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
    std::condition_variable opening_found_;
    std::size_t next_ = 0;  // the next range to take up
    std::size_t turn_ = 0;  // the next range to write
    bool writing_ = false;  // a piece writes the finished ranges in their turn
    bool stopped_ = false;
    std::vector<int> openings_;
    std::vector<RangeOutput*> finished_;  // renditions waiting for their turn
    std::vector<RangeOutput*> free_;
};

struct Job {
    const LineStore& lines;
    const SlotTable& slots;
    const RangeRender& render;
    LineRanges ranges;
};

// The colour that the last line of [first, end) to set one leaves in force, or
// colour_unknown when no line there sets one. Only coded lines are looked at, from the last.
int colour_left_by(const Job& job, LineRange lines) {
    for (LineNumber line = job.lines.last_marked_line_before(lines.end); line >= lines.first;
         line = job.lines.last_marked_line_before(line)) {
        const int colour = colour_after(job.lines.line(line), colour_unknown, job.slots);
        if (colour != colour_unknown) return colour;
    }
    return colour_unknown;
}

// The colour in force where range w starts: left by the range before it or, where no
// line of it sets one, the colour that range opened in. None when the rendition stopped.
std::optional<int> opening_colour(const Job& job, Handover& handover, std::size_t w) {
    if (w == 0) return first_colour;
    const int left = colour_left_by(job, job.ranges.range(w - 1));
    if (left != colour_unknown) return left;
    return handover.opening_of(w - 1);
}

// One piece's share: ranges taken one after another, each rendered and handed on.
void render_share(const Job& job, Handover& handover) {
    try {
        while (const std::optional<TakenRange> taken = handover.take()) {
            const std::optional<int> opening = opening_colour(job, handover, taken->range);
            if (!opening) return;
            handover.publish_opening(taken->range, *opening);
            const LineRange range = job.ranges.range(taken->range);
            job.render(range.first, range.end, *opening, *taken->output);
            handover.finish(*taken);
        }
    } catch (...) {
        // The others would wait for this piece's ranges for ever.
        handover.stop();
        throw;
    }
}

}  // namespace

RenditionLayout rendition_layout(std::size_t bytes) {
    const std::size_t pieces = piece_count(bytes, bytes_per_piece);
    return {pieces, pieces > 1 ? parallel_range : single_range};
}

bool render_ranges(const LineStore& lines, const SlotTable& slots, const RenditionSink& sink,
                    RenditionLayout layout, std::size_t longest, const RangeRender& render) {
    const Job job{lines, slots, render, LineRanges(lines, layout.range_bytes)};
    const std::size_t outputs = std::min(outputs_per_piece * layout.pieces, job.ranges.count());
    OutputRoom room(outputs, layout.range_bytes, longest);
    Handover handover(job.ranges.count(), room.outputs(), sink);
    run_pieces(layout.pieces, [&](std::size_t) { render_share(job, handover); });
    return !handover.stopped();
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
