// Cutting one piece of a file's bytes into lines, and the reservation scan of its codes.
//
// A large file is cut in pieces at once, one thread each; a small file is one piece. The
// bytes may be a mapped file that another program changes while it is cut, so nothing read
// from them is trusted: every position the cutter forms lies inside its piece, every line it
// keeps is at most `longest_line` bytes, whatever the bytes say from one look to the next.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/file/line_ends.h"
#include "viewer/file/line_store.h"

namespace viewer {

// The attributes that codes name, one bit each: a piece keeps them apart from the slot
// table, which the pieces share.
using ReservedAttributes = std::uint32_t;

// A stretch of the bytes, [begin, end), that begins where a line begins and, in a file that
// stays as it was split, ends where one ends.
struct PieceBounds {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Tells the pieces after the first one that ends the data or holds a too-long line that
// their lines will not be used, so that they stop.
class PieceStops {
public:
    explicit PieceStops(std::size_t pieces) : first_(pieces) {}
    void stop_after(std::size_t piece);
    bool stopped(std::size_t piece) const {
        return first_.load(std::memory_order_relaxed) < piece;
    }

private:
    std::atomic<std::size_t> first_;
};

// What a cut keeps of the lines: an index of every line, or nothing, for a reader that
// walks the lines in order and finds them itself (LineStore::walk_lines); the bytes are
// checked all the same.
enum class LineIndexing { indexed, checked };

struct PieceCut {
    enum class End {
        piece_end,  // every byte of the piece was cut
        data_end,   // at a 0x1A, at `data_end`
        long_line,  // at the piece's line count() + 1, too long
        abandoned,  // a piece before it ended the data or holds a too-long line
    };
    End end = End::piece_end;
    std::size_t data_end = 0;
    // The bytes of the piece did not end with a line end: the file changed after the split.
    bool ragged = false;
    LinePiece lines;  // no line where only checked, but the definitions all the same
    // The lines before the too-long one, where only checked: no other line is counted.
    std::size_t checked_lines = 0;
    ReservedAttributes reserved = 0;

    // The lines cut before the end.
    std::size_t line_count() const { return lines.count() + checked_lines; }
};

// The lines that the piece `bounds` of `all` is given room for to begin with, as its first
// bytes suggest under `rule`.
std::size_t expected_lines(std::string_view all, PieceBounds bounds, LineEndRule rule);

// Cuts the bytes `bounds` of `all` under `rule`, as piece `index` of those that `stops`
// coordinates, into `room` while it lasts. Reads nothing of `all` outside `bounds`.
PieceCut cut_piece(std::string_view all, PieceBounds bounds, LineEndRule rule,
                   std::size_t index, PieceStops& stops, LineRoom room = {},
                   LineIndexing indexing = LineIndexing::indexed);

}  // namespace viewer
