/*
 * Gathers lines cut in separate pieces under one numbering without copying their indexes, and
 * answers lookups by byte offset and by nearest marked line. Joining builds the tables that the
 * lookups share: where each piece's lines begin, which piece each block of lines begins in, and
 * the last marked line up to each piece's end. A lookup finds the piece first, then asks it with a
 * line counted from that piece's start. Lines count from 0 inside and from 1 outside, which leaves
 * 0 free to mean none.
 */
#include "viewer/file/line_store.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace viewer {

LineStore::LineStore(LineArena arena) : arena_(std::move(arena)) {}

// The lines are laid end to end without line ends, so each gap is 0; one longer than
// longest_indexed_line throws std::length_error.
LineStore LineStore::from_lines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size();
    LineArena arena(total);
    std::size_t offset = 0;
    for (const auto& line : lines) {
        if (!line.empty()) std::memcpy(arena.data() + offset, line.data(), line.size());
        offset += line.size();
    }
    arena.set_size(total);

    LineStore store(std::move(arena));
    std::vector<LinePiece> pieces(1);
    LinePiece& piece = pieces.front();
    offset = 0;
    for (const auto& line : lines) {
        piece.add_line(offset, line.size(), holds_marker(line));
        collect_definitions(line, piece.definitions());
        offset += line.size();
    }
    store.join(pieces);
    return store;
}

void LineStore::join(std::vector<LinePiece>& pieces, IndexBlock rooms) {
    // Must come before the loop, which moves the definitions out with their pieces.
    keep_definitions(pieces);
    std::size_t total = 0;
    for (const LinePiece& piece : pieces) total += piece.count();
    pieces_.clear();
    only_checked_ = false;
    // Only after pieces_ is cleared: the old pieces' words may lie in the block let go here.
    rooms_ = std::move(rooms);
    piece_firsts_.clear();
    last_marks_.clear();
    std::size_t last_mark = MarkedLines::none;
    block_pieces_.assign((total + lines_per_index_block - 1) / lines_per_index_block, 0);
    std::size_t first = 0;
    for (LinePiece& piece : pieces) {
        const std::size_t count = piece.count();
        if (count == 0) continue;
        // The blocks of the store that begin in this piece.
        for (std::size_t block = (first + lines_per_index_block - 1) / lines_per_index_block;
             block * lines_per_index_block < first + count; ++block) {
            block_pieces_[block] = static_cast<std::uint32_t>(pieces_.size());
        }
        piece.marked_.summarize();
        if (const std::size_t mark = piece.marked_.last_before(count); mark != MarkedLines::none) {
            last_mark = first + mark;
        }
        // A piece without marks repeats the mark before it, so a lookup reads one entry.
        last_marks_.push_back(last_mark);
        piece_firsts_.push_back(first);
        // A plain move would leave the old count_ behind.
        pieces_.push_back(std::exchange(piece, LinePiece()));
        first += count;
    }
    // Stops piece_of at the last piece.
    piece_firsts_.push_back(total);
    count_ = total;
}

void LineStore::join_checked(std::vector<LinePiece>& pieces, LineEndRule rule) {
    join(pieces);
    only_checked_ = true;
    rule_ = rule;
}

void LineStore::keep_definitions(const std::vector<LinePiece>& pieces) {
    DistinctDefinitions definitions;
    for (const LinePiece& piece : pieces) {
        for (std::size_t i = 0; i < piece.definitions_.size(); ++i) {
            definitions.add(piece.definitions_[i].view());
        }
    }
    definitions_.assign(definitions.size(), {});
    for (std::size_t i = 0; i < definitions.size(); ++i) definitions_[i] = definitions[i];
}

LineNumber LineStore::first_line_from(std::size_t offset) const {
    // The pieces lie in the arena in order, each with a line: the last one that starts
    // before `offset` holds the line, or the next piece begins with it.
    const auto piece_after = std::partition_point(
        pieces_.begin(), pieces_.end(),
        [&](const LinePiece& piece) { return piece.offset_of(0) < offset; });
    if (piece_after == pieces_.begin()) return 1;
    const auto p = static_cast<std::size_t>(piece_after - pieces_.begin()) - 1;
    // A piece with no such line returns its count, which gives the next piece's first line.
    return static_cast<LineNumber>(piece_firsts_[p] + pieces_[p].first_line_from(offset)) + 1;
}

LineNumber LineStore::last_marked_line_before(LineNumber line) const {
    if (line <= 1) return 0;
    // Lines [0, index) are looked at, from the last.
    const auto index = std::min(static_cast<std::size_t>(line - 1), count_);
    if (index == 0) return 0;
    const std::size_t p = piece_of(index - 1);
    std::size_t found = pieces_[p].marks().last_before(index - piece_firsts_[p]);
    if (found != MarkedLines::none) {
        found += piece_firsts_[p];
    } else if (p > 0) {
        found = last_marks_[p - 1];
    }
    return found == MarkedLines::none ? 0 : static_cast<LineNumber>(found + 1);
}

}  // namespace viewer
