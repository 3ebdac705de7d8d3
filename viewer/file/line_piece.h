#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/file/distinct_definitions.h"
#include "viewer/file/index_memory.h"

namespace viewer {

inline constexpr std::size_t lines_per_index_block = 4096;

// Room for a piece's first lines, lent from a block that holds every piece's.
struct LineRoom {
    std::uint32_t* starts = nullptr;
    std::uint16_t* lengths = nullptr;
    std::size_t lines = 0;
};

// The lines of one piece of the bytes, cut on a thread of its own and then joined to the
// store. Nothing is trusted to say beforehand how many lines a piece holds: its arrays
// grow as the lines come.
class LinePiece {
public:
    // Room for about `expected` lines to begin with.
    explicit LinePiece(std::size_t expected = 0);
    // The room lent to it to begin with.
    explicit LinePiece(LineRoom room);

    // Appends the line at arena[offset, offset + length): offsets only grow, each line
    // starts where the one before ended or a line end after it, and length <= UINT16_MAX.
    void add_line(std::size_t offset, std::size_t length, bool marked) {
        reserve_more(1);
        add_reserved_line(offset, length, marked);
    }
    // Room for `more` lines after those there, so that add_reserved_line need not look:
    // a cutter asks once for all the lines that can end in a block of bytes.
    void reserve_more(std::size_t more) {
        if (more > starts_.capacity() - count_) [[unlikely]] grow(count_ + more);
    }
    // add_line for a line within the room that reserve_more made.
    void add_reserved_line(std::size_t offset, std::size_t length, bool marked) {
        if (count_ % lines_per_index_block == 0) [[unlikely]] checkpoints_.push_back(offset);
        starts_.data()[count_] = static_cast<std::uint32_t>(offset);
        lengths_.data()[count_] = static_cast<std::uint16_t>(length);
        // Most lines of most files hold no marker: a bit set only where one does is no
        // store, and no reload of the counts that a store of 64 bits may have changed.
        if (marked) marked_[count_ / 64] |= std::uint64_t{1} << (count_ % 64);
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
    // Room for at least `least` lines.
    void grow(std::size_t least);

    std::size_t count_ = 0;
    UnsetArray<std::uint32_t> starts_;  // the low 32 bits of each line's offset
    UnsetArray<std::uint16_t> lengths_;
    // The full offset of every 4096th line: the low 32 bits of the lines after it tell
    // their distance from it, as 4096 lines span far less than 4 GiB.
    std::vector<std::uint64_t> checkpoints_;
    std::vector<std::uint64_t> marked_;  // one bit per line that holds a marker byte
    DistinctDefinitions definitions_;
};

// The first rooms of all pieces of a file in one block, fresh from the system: one to map
// and one to let go, where each piece had two.
class PieceRooms {
public:
    // Rooms for pieces that expect `expected[i]` lines each.
    explicit PieceRooms(const std::vector<std::size_t>& expected);
    LineRoom room(std::size_t piece) const { return rooms_[piece]; }
    // The block, to be kept as long as the lines of the pieces.
    IndexBlock take() { return std::move(block_); }

private:
    IndexBlock block_;
    std::vector<LineRoom> rooms_;
};

}  // namespace viewer
