#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace viewer {

// One bit per line that holds a marker byte, and one bit per 64 of those that says whether
// any of them is set: the last marked line above a page is found in a few steps, however
// far above it lies.
class MarkedLines {
public:
    static constexpr std::size_t none = SIZE_MAX;

    explicit MarkedLines(std::size_t lines = 0);
    // Sets the bits of `bits` (of lines `at` on) that are set there.
    void place(const std::vector<std::uint64_t>& bits, std::size_t count, std::size_t at);
    // Brings the summary bits up to date, once the lines are placed.
    void summarize();
    // Whether the bit of `index` is set.
    bool is_set(std::size_t index) const {
        return index / 64 < words_.size() && ((words_[index / 64] >> (index % 64)) & 1) != 0;
    }
    // The highest index below `index` whose bit is set; `none` when none is.
    std::size_t last_before(std::size_t index) const;

private:
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> summary_;
};

}  // namespace viewer
