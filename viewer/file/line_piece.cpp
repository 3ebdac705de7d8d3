#include "viewer/file/line_piece.h"

#include <algorithm>

namespace viewer {

LinePiece::LinePiece(std::size_t expected) {
    if (expected == 0) return;
    starts_.grow(expected, 0, false);
    lengths_.grow(expected, 0, false);
    marked_.assign(expected / 64 + 1, 0);
}

// Huge pages would leave up to 2 MiB unused at the end of each array of each piece.
void LinePiece::grow() {
    const std::size_t capacity = std::max<std::size_t>(64, 2 * starts_.capacity());
    starts_.grow(capacity, count_, false);
    lengths_.grow(capacity, count_, false);
    marked_.resize(capacity / 64 + 1, 0);
}

}  // namespace viewer
