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

    // Room for the bits of `lines` lines, none of them set.
    explicit MarkedLines(std::size_t lines = 0);
    // Room for the bits of `lines` lines, the bits there kept.
    void grow(std::size_t lines);
    // Sets the bit of `index`, within the room. Inline: a file of codes sets one for every
    // line as it is cut.
    void set(std::size_t index) { words_[index / 64] |= std::uint64_t{1} << (index % 64); }
    // Brings the summary bits up to date, once the bits are set.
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
