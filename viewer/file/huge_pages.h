// Large blocks of the loader's memory come straight from the system in huge pages, whose
// faults are far fewer: their sizes are rounded up to whole huge pages.
#pragma once

#include <cstddef>

namespace viewer {

inline constexpr std::size_t huge_page = std::size_t{2} << 20;

inline std::size_t rounded_up(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

}  // namespace viewer
