#include "viewer/file/line_piece.h"

#include <algorithm>
#include <stdexcept>


namespace viewer {

LinePiece::LinePiece(std::size_t expected) {
    if (expected == 0) return;
    words_.grow(expected, 0, false);
    marked_ = MarkedLines(expected);
    reserve_checkpoints(expected);
}

LinePiece::LinePiece(LineRoom room) {
    words_.lend(room.words, room.lines);
    marked_ = MarkedLines(room.lines);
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
    marked_.grow(capacity);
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

std::size_t LinePiece::first_line_from(std::size_t offset) const {
    // The last block, and in it the last checkpoint, that starts before `offset`; from that
    // checkpoint on, the next one or the next block starts at `offset` or after.
    const auto block_after = std::lower_bound(bases_.begin(), bases_.end(), offset);
    if (block_after == bases_.begin()) return 0;
    const std::size_t block = static_cast<std::size_t>(block_after - bases_.begin()) - 1;
    const std::uint64_t base = bases_[block];
    const auto from_base = [&](std::uint32_t checkpoint) {
        return base + (checkpoint - static_cast<std::uint32_t>(base));
    };
    const std::size_t per_block = lines_per_index_block / lines_per_checkpoint;
    const std::size_t block_end = std::min(checkpoints_.size(), (block + 1) * per_block);
    const auto first = checkpoints_.begin() + static_cast<std::ptrdiff_t>(block * per_block);
    const auto last = checkpoints_.begin() + static_cast<std::ptrdiff_t>(block_end);
    const auto checkpoint_after = std::partition_point(
        first, last, [&](std::uint32_t checkpoint) { return from_base(checkpoint) < offset; });
    std::size_t j = static_cast<std::size_t>(checkpoint_after - checkpoints_.begin() - 1) *
                    lines_per_checkpoint;
    std::size_t start = from_base(checkpoints_[j / lines_per_checkpoint]);
    while (start < offset) {
        if (++j == count_) return count_;
        start += length_in(word(j - 1)) + gap_in(word(j));
    }
    return j;
}

void LinePiece::refuse_line() {
    throw std::length_error("a line that the index cannot hold");
}

}  // namespace viewer
