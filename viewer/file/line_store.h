// The line store: every line of the loaded file, numbered from 1, without its line end.
// Lines live in one arena (the file's own bytes); a number past the last line reads as an
// empty line. Lines that hold a marker byte (0xA1 or 0xA2) are indexed, so the renderer can
// find the nearest coded line above the top line without looking at the plain ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/file/distinct_definitions.h"
#include "viewer/file/index_memory.h"
#include "viewer/file/line_arena.h"
#include "viewer/file/line_piece.h"
#include "viewer/file/marked_lines.h"

namespace viewer {

using LineNumber = std::int64_t;

// The longest line the viewer holds, in bytes.
inline constexpr std::size_t longest_line = 1006;

class LineStore {
public:
    LineStore() = default;
    // Takes the bytes that the lines will be cut from.
    explicit LineStore(LineArena arena);
    // Builds a store that holds exactly these lines.
    static LineStore from_lines(const std::vector<std::string>& lines);

    // Takes the lines of the pieces, in order, and releases each one as it is taken; lines
    // of a piece lie in the arena, after those of the pieces before it.
    void join(std::vector<LinePiece>& pieces);

    LineNumber count() const { return static_cast<LineNumber>(count_); }
    // Line i (1-based); empty for i < 1 or past the last line. Inline: the rendition of a
    // whole file asks for every line.
    std::string_view line(LineNumber i) const {
        if (i < 1 || i > count()) return {};
        const auto k = static_cast<std::size_t>(i - 1);
        // A block spans far less than 4 GiB, so the low bits tell the distance from its start.
        const std::uint64_t block_start = block_starts_[k / lines_per_index_block];
        const std::uint32_t distance = starts_.data()[k] - static_cast<std::uint32_t>(block_start);
        return {arena_.data() + block_start + distance, lengths_.data()[k]};
    }
    // Whether line i holds a marker byte; false past the last line.
    bool is_marked(LineNumber i) const {
        return i >= 1 && i <= count() && marked_.is_set(static_cast<std::size_t>(i - 1));
    }
    // The last line before `line` that holds a marker byte, or 0 when none does.
    LineNumber last_marked_line_before(LineNumber line) const;
    // The distinct texts of the file's colour definitions in the order of their first
    // appearance, as many as slot assignment can use.
    const std::vector<DefinitionText>& definitions() const { return definitions_; }
    std::string_view arena() const { return arena_.view(); }
    // The bytes the lines are cut from, for the loader to read the file into.
    LineArena& bytes() { return arena_; }

private:
    LineArena arena_;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> block_starts_;  // the full offset of every 4096th line
    UnsetArray<std::uint32_t> starts_;
    UnsetArray<std::uint16_t> lengths_;
    MarkedLines marked_;
    std::vector<DefinitionText> definitions_;
};

}  // namespace viewer
