// A run of a line's visible characters: those that the page shows, codes left out, counted
// from 0.
#pragma once

#include <cstddef>

namespace viewer {

struct VisibleRange {
    std::size_t first = 0;
    std::size_t length = 0;
    friend bool operator==(const VisibleRange&, const VisibleRange&) = default;
};

}  // namespace viewer
