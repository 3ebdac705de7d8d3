#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/file/distinct_definitions.h"
#include "viewer/file/index_memory.h"
#include "viewer/file/marked_lines.h"

namespace viewer {

inline constexpr std::size_t lines_per_index_block = 4096;

// A line is kept in one word of two bytes: its length, and above it the bytes between the
// end of the line before and its start (that line's end, which is at most two bytes). A
// large file's index is the most memory the viewer takes after the file itself, and each of
// its pages costs a fault while the file is cut: an offset and a length apart would take
// six bytes a line, more than twice the pages.
inline constexpr int line_length_bits = 14;
inline constexpr std::size_t longest_indexed_line = (std::size_t{1} << line_length_bits) - 1;
inline constexpr std::size_t widest_line_gap = 3;
// The offset of every 8th line is kept beside the words: a line's offset is that of the one
// before it plus the words between, a few steps from anywhere. Of each such offset only the
// low 32 bits are kept, and the full offset of every 4096th line: 4096 lines span far less
// than 4 GiB, so the low bits tell the distance from it.
inline constexpr std::size_t lines_per_checkpoint = 8;
static_assert(lines_per_index_block % lines_per_checkpoint == 0);

using LineWord = std::uint16_t;

inline std::size_t length_in(LineWord word) {
    return word & longest_indexed_line;
}
inline std::size_t gap_in(LineWord word) {
    return static_cast<std::size_t>(word >> line_length_bits);
}

// Room for a piece's first lines, lent from a block that holds every piece's.
struct LineRoom {
    LineWord* words = nullptr;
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

    // Appends the line at arena[offset, offset + length): each line starts where the one
    // before ended or a line end after it, of at most widest_line_gap bytes, and length is
    // at most longest_indexed_line; throws std::length_error otherwise.
    void add_line(std::size_t offset, std::size_t length, bool marked) {
        reserve_more(1);
        add_reserved_line(offset, length, marked);
    }
    // Room for `more` lines after those there, so that add_reserved_line need not look:
    // a cutter asks once for all the lines that can end in a block of bytes.
    void reserve_more(std::size_t more) {
        if (more > words_.capacity() - count_) [[unlikely]] grow(count_ + more);
    }
    // add_line for a line within the room that reserve_more made.
    void add_reserved_line(std::size_t offset, std::size_t length, bool marked) {
        if (count_ % lines_per_checkpoint == 0) [[unlikely]] add_checkpoint(offset);
        const std::size_t gap = offset - end_;
        if (gap > widest_line_gap || length > longest_indexed_line) [[unlikely]] {
            refuse_line();
        }
        words_.data()[count_] = static_cast<LineWord>(length | gap << line_length_bits);
        end_ = offset + length;
        // Most lines of most files hold no marker: a bit set only where one does is no
        // store, and no reload of the counts that a store of 64 bits may have changed.
        if (marked) marked_.set(count_);
        ++count_;
    }
    std::size_t count() const { return count_; }
    // Where line j (from 0) of the piece starts in the arena, and its length.
    std::size_t offset_of(std::size_t j) const {
        const std::uint64_t base = bases_[j / lines_per_index_block];
        std::size_t offset =
            base + (checkpoints_[j / lines_per_checkpoint] - static_cast<std::uint32_t>(base));
        for (std::size_t k = j - j % lines_per_checkpoint; k < j; ++k) {
            offset += length_in(word(k)) + gap_in(word(k + 1));
        }
        return offset;
    }
    std::size_t length_of(std::size_t j) const { return length_in(word(j)); }
    // The first line (from 0) that starts at `offset` of the arena or after it; count()
    // when none does. Found among the kept offsets, a few lines walked at the end.
    std::size_t first_line_from(std::size_t offset) const;
    // The word of line j: a walk through the lines in order adds each line's gap and then
    // its length to the end of the line before, from end_before(j).
    LineWord word(std::size_t j) const { return words_.data()[j]; }
    // The lines (from 0) that hold a marker byte, once the piece is joined to a store.
    const MarkedLines& marks() const { return marked_; }
    std::size_t end_before(std::size_t j) const { return offset_of(j) - gap_in(word(j)); }
    DistinctDefinitions& definitions() { return definitions_; }

private:
    friend class LineStore;
    // Room for at least `least` lines.
    void grow(std::size_t least);
    void reserve_checkpoints(std::size_t lines);
    void add_checkpoint(std::size_t offset);
    [[noreturn]] static void refuse_line();

    std::size_t count_ = 0;
    std::size_t end_ = 0;  // of the last line added
    UnsetArray<LineWord> words_;
    std::vector<std::uint64_t> bases_;        // the offset of every 4096th line
    std::vector<std::uint32_t> checkpoints_;  // the low 32 bits of every 8th line's
    MarkedLines marked_;  // the lines that hold a marker byte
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
