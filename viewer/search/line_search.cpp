#include "viewer/search/line_search.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "viewer/parallel/parallel_pieces.h"

namespace viewer {

namespace {

// Lines to a piece: small enough that a match near the start is found before much else
// is read, large enough that taking a piece costs nothing beside reading it.
constexpr LineNumber piece_lines = 1 << 15;
// How often a piece looks whether it should stop.
constexpr LineNumber lines_between_looks = 1 << 12;

// The lines a search goes through, in the order it goes: `first` towards `last`, a step of
// +1 or -1.
struct SearchSpan {
    LineNumber first = 1;
    LineNumber count = 0;
    LineNumber step = 1;
    LineNumber at(LineNumber k) const { return first + k * step; }
};

// The best match so far: the one nearest the start of the span.
class NearestMatch {
public:
    explicit NearestMatch(LineNumber count) : index_(count) {}
    LineNumber index() const { return index_.load(std::memory_order_relaxed); }
    void offer(LineNumber index) {
        LineNumber known = index_.load(std::memory_order_relaxed);
        while (index < known && !index_.compare_exchange_weak(known, index)) {
        }
    }

private:
    std::atomic<LineNumber> index_;
};

// The line of [low, high) nearest the start of the span that goes by `step` for which
// `matcher` holds, if any. The lines are walked in the file's order, which takes a step a
// line where asking for each line would take several: going forward the first match is
// the nearest, going backward the last one.
std::optional<LineNumber> nearest_match_in(const LineStore& lines, const LineMatcher& matcher,
                                           LineNumber low, LineNumber high, LineNumber step) {
    std::optional<LineNumber> found;
    lines.visit_lines(low, high, [&](LineNumber i, std::string_view line, bool marked) {
        if (matcher.matches(line, marked)) found = i;
        return !(found && step > 0);
    });
    return found;
}

// Goes through the lines of one piece; a piece that begins after a match already found
// ends at once, since no line of it can be the nearest.
void search_piece(const LineStore& lines, const LineMatcher& matcher, const SearchSpan& span,
                  LineNumber piece, NearestMatch& nearest, SearchProgress& progress) {
    const LineNumber begin = piece * piece_lines;
    const LineNumber end = std::min(span.count, begin + piece_lines);
    for (LineNumber k = begin; k < end; k += lines_between_looks) {
        if (progress.stop.load(std::memory_order_relaxed) || nearest.index() < k) break;
        const LineNumber first = span.at(k);
        const LineNumber last = span.at(std::min(end, k + lines_between_looks) - 1);
        if (const auto found = nearest_match_in(lines, matcher, std::min(first, last),
                                                std::max(first, last) + 1, span.step)) {
            nearest.offer((*found - span.first) * span.step);
            break;
        }
    }
    progress.lines_done.fetch_add(static_cast<std::uint64_t>(end - begin),
                                  std::memory_order_relaxed);
}

// Bytes from a few places spread over the lines to be searched, enough to tell which
// characters are rare in this file.
ByteCounts sample_counts(const LineStore& lines, const SearchSpan& span) {
    constexpr LineNumber places = 64;
    constexpr LineNumber lines_per_place = 32;
    ByteCounts counts{};
    for (LineNumber place = 0; place < places; ++place) {
        const LineNumber first = span.count * place / places;
        for (LineNumber k = first; k < std::min(span.count, first + lines_per_place); ++k) {
            for (const char byte : lines.line(span.at(k))) ++counts[static_cast<unsigned char>(byte)];
        }
    }
    return counts;
}

SearchSpan span_of(LineNumber count, LineNumber from, SearchDirection direction) {
    if (direction == SearchDirection::forward) {
        const LineNumber first = std::max<LineNumber>(from, 1);
        return {first, std::max<LineNumber>(0, count - first + 1), 1};
    }
    const LineNumber first = std::min(from, count);
    return {first, std::max<LineNumber>(0, first), -1};
}

}  // namespace

std::optional<LineNumber> find_line(const LineStore& lines, const LineMatcher& text,
                                    LineNumber from, SearchDirection direction,
                                    SearchProgress& progress) {
    const SearchSpan span = span_of(lines.count(), from, direction);
    if (span.count == 0) return std::nullopt;
    LineMatcher matcher = text;
    matcher.fit_anchor_to(sample_counts(lines, span));
    const auto pieces = static_cast<std::size_t>((span.count + piece_lines - 1) / piece_lines);
    progress.lines_to_search.store(static_cast<std::uint64_t>(span.count));
    // About as many bytes as the lines searched hold, for how many threads they are worth.
    const double share = static_cast<double>(span.count) / static_cast<double>(lines.count());
    const auto bytes = static_cast<std::size_t>(static_cast<double>(lines.arena().size()) * share);
    NearestMatch nearest(span.count);
    run_shared(pieces, piece_count(bytes, std::size_t{1} << 22), [&](std::size_t piece) {
        search_piece(lines, matcher, span, static_cast<LineNumber>(piece), nearest, progress);
    });
    if (progress.stop.load() || nearest.index() >= span.count) return std::nullopt;
    return span.at(nearest.index());
}

}  // namespace viewer
