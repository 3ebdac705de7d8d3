#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/file/distinct_definitions.h"
#include "viewer/file/index_memory.h"

namespace viewer {

inline constexpr std::size_t lines_per_index_block = 4096;

// The lines of one piece of the bytes, cut on a thread of its own and then joined to the
// store. Nothing is trusted to say beforehand how many lines a piece holds: its arrays
// grow as the lines come.
class LinePiece {
public:
    // Room for about `expected` lines to begin with.
    explicit LinePiece(std::size_t expected = 0);

    // Appends the line at arena[offset, offset + length): offsets only grow, each line
    // starts where the one before ended or a line end after it, and length <= UINT16_MAX.
    void add_line(std::size_t offset, std::size_t length, bool marked) {
        if (count_ == starts_.capacity()) [[unlikely]] grow();
        if (count_ % lines_per_index_block == 0) checkpoints_.push_back(offset);
        starts_.data()[count_] = static_cast<std::uint32_t>(offset);
        lengths_.data()[count_] = static_cast<std::uint16_t>(length);
        marked_[count_ / 64] |= std::uint64_t{marked} << (count_ % 64);
        ++count_;
    }
    std::size_t count() const { return count_; }
    // Where line j (from 0) of the piece starts in the arena, and its length.
    std::size_t offset_of(std::size_t j) const {
        // 4096 lines span far less than 4 GiB: the low bits tell the distance from the
        // checkpoint before them.
        const std::uint64_t checkpoint = checkpoints_[j / lines_per_index_block];
        return checkpoint + (starts_.data()[j] - static_cast<std::uint32_t>(checkpoint));
    }
    std::size_t length_of(std::size_t j) const { return lengths_.data()[j]; }
    DistinctDefinitions& definitions() { return definitions_; }

private:
    friend class LineStore;
    void grow();

    std::size_t count_ = 0;
    UnsetArray<std::uint32_t> starts_;  // the low 32 bits of each line's offset
    UnsetArray<std::uint16_t> lengths_;
    // The full offset of every 4096th line: the low 32 bits of the lines after it tell
    // their distance from it, as 4096 lines span far less than 4 GiB.
    std::vector<std::uint64_t> checkpoints_;
    std::vector<std::uint64_t> marked_;  // one bit per line that holds a marker byte
    DistinctDefinitions definitions_;
};

}  // namespace viewer
