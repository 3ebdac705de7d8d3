// Searching the line store for the next line that holds a text, in pieces of lines that
// several threads take in turn: a search through a file of many millions of lines is bound
// by how fast memory is read, and the machine has several cores.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "viewer/file/line_store.h"
#include "viewer/search/line_matcher.h"

namespace viewer {

enum class SearchDirection { forward, backward };

// Shared with a search while it runs: another thread may ask it to stop and read how far
// it has come.
struct SearchProgress {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> lines_done{0};
    std::atomic<std::uint64_t> lines_to_search{0};
};

// The first line from `from` on to the last (forward), or from `from` down to the first
// (backward), whose visible text `matcher` matches; none where no line does, or where the
// search was asked to stop.
std::optional<LineNumber> find_line(const LineStore& lines, const LineMatcher& matcher,
                                    LineNumber from, SearchDirection direction,
                                    SearchProgress& progress);

}  // namespace viewer
