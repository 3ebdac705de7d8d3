#include "viewer/file/line_piece.h"

#include <algorithm>


namespace viewer {

LinePiece::LinePiece(std::size_t expected) {
    if (expected == 0) return;
    starts_.grow(expected, 0, false);
    lengths_.grow(expected, 0, false);
    marked_.assign(expected / 64 + 1, 0);
}

LinePiece::LinePiece(LineRoom room) {
    starts_.lend(room.starts, room.lines);
    lengths_.lend(room.lengths, room.lines);
    marked_.assign(room.lines / 64 + 1, 0);
}

PieceRooms::PieceRooms(const std::vector<std::size_t>& expected) : rooms_(expected.size()) {
    std::size_t lines = 0;
    for (const std::size_t count : expected) lines += count;
    if (lines == 0) return;
    // Every piece's starts, then every piece's lengths: each array stays aligned.
    // Not in huge pages: where the system's memory is fragmented, a fault of one waits for
    // it to be compacted, which took longer than cutting the whole file.
    block_ = index_block(lines * (sizeof(std::uint32_t) + sizeof(std::uint16_t)), false);
    auto* starts = reinterpret_cast<std::uint32_t*>(block_.get());
    auto* lengths = reinterpret_cast<std::uint16_t*>(starts + lines);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        rooms_[i] = {starts, lengths, expected[i]};
        starts += expected[i];
        lengths += expected[i];
    }
}

// Huge pages would leave up to 2 MiB unused at the end of each array of each piece.
void LinePiece::grow(std::size_t least) {
    const std::size_t capacity = std::max({std::size_t{64}, 2 * starts_.capacity(), least});
    starts_.grow(capacity, count_, false);
    lengths_.grow(capacity, count_, false);
    marked_.resize(capacity / 64 + 1, 0);
}

}  // namespace viewer
