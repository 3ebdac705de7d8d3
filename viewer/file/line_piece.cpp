#include "viewer/file/line_piece.h"

#include <algorithm>
#include <stdexcept>


namespace viewer {

LinePiece::LinePiece(std::size_t expected) {
    if (expected == 0) return;
    words_.grow(expected, 0, false);
    marked_.assign(expected / 64 + 1, 0);
    reserve_checkpoints(expected);
}

LinePiece::LinePiece(LineRoom room) {
    words_.lend(room.words, room.lines);
    marked_.assign(room.lines / 64 + 1, 0);
    reserve_checkpoints(room.lines);
}

PieceRooms::PieceRooms(const std::vector<std::size_t>& expected) : rooms_(expected.size()) {
    std::size_t lines = 0;
    for (const std::size_t count : expected) lines += count;
    if (lines == 0) return;
    // Not in huge pages: where the system's memory is fragmented, a fault of one waits for
    // it to be compacted, which took longer than cutting the whole file.
    block_ = index_block(lines * sizeof(LineWord), false);
    auto* words = reinterpret_cast<LineWord*>(block_.get());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        rooms_[i] = {words, expected[i]};
        words += expected[i];
    }
}

// Huge pages would leave up to 2 MiB unused at the end of each array of each piece.
void LinePiece::grow(std::size_t least) {
    const std::size_t capacity = std::max({std::size_t{64}, 2 * words_.capacity(), least});
    words_.grow(capacity, count_, false);
    marked_.resize(capacity / 64 + 1, 0);
}

void LinePiece::reserve_checkpoints(std::size_t lines) {
    bases_.reserve(lines / lines_per_index_block + 1);
    checkpoints_.reserve(lines / lines_per_checkpoint + 1);
}

void LinePiece::add_checkpoint(std::size_t offset) {
    // The first line follows no other: its gap is none.
    if (count_ == 0) end_ = offset;
    if (count_ % lines_per_index_block == 0) bases_.push_back(offset);
    checkpoints_.push_back(static_cast<std::uint32_t>(offset));
}

void LinePiece::refuse_line() {
    throw std::length_error("a line that the index cannot hold");
}

}  // namespace viewer
