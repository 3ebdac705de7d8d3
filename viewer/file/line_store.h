// The line store: every line of the loaded file, numbered from 1, without its line end.
// Lines live in one arena (the file's own bytes); a number past the last line reads as an
// empty line. The index of the lines is that of the pieces the file was cut in, kept as
// they were made: a large file's index is a hundred megabytes and more, and copying it
// into one would hold up the first page. Lines that hold a marker byte (0xA1 or 0xA2) are
// indexed, so the renderer can find the nearest coded line above the top line without
// looking at the plain ones. A reader that only walks the lines in order from the first
// can have a store without an index, whose lines are found as they are walked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "viewer/file/distinct_definitions.h"
#include "viewer/file/line_arena.h"
#include "viewer/file/line_ends.h"
#include "viewer/file/line_piece.h"
#include "viewer/file/line_walk.h"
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

    // Takes the lines of the pieces, in order, which are left empty; lines of a piece lie
    // in the arena, after those of the pieces before it. `rooms` holds the room lent to
    // them, if any.
    void join(std::vector<LinePiece>& pieces, IndexBlock rooms = {});
    // Takes the definitions of pieces whose bytes were only checked, whose lines end under
    // `rule`. Such a store has no index: it holds no line by number (count() is 0), and
    // its lines are read in order by walk_lines alone.
    void join_checked(std::vector<LinePiece>& pieces, LineEndRule rule);
    // Whether the lines are only checked, not indexed.
    bool only_checked() const { return only_checked_; }
    // Calls visit(i, line, holds_marker(line)) for the lines of a store whose bytes were
    // only checked, in order, each found in the bytes themselves: what visit_lines does
    // for an indexed store. A visit that returns a bool ends the walk by returning false.
    template <class Visit>
    void walk_lines(Visit&& visit) const {
        viewer::walk_lines(arena_.view(), rule_, longest_line, std::forward<Visit>(visit));
    }

    LineNumber count() const { return static_cast<LineNumber>(count_); }
    // Line i (1-based); empty for i < 1 or past the last line. Inline: the rendition of a
    // whole file asks for every line.
    std::string_view line(LineNumber i) const {
        if (i < 1 || i > count()) return {};
        const auto k = static_cast<std::size_t>(i - 1);
        const std::size_t p = piece_of(k);
        const LinePiece& piece = pieces_[p];
        const std::size_t j = k - piece_firsts_[p];
        return {arena_.data() + piece.offset_of(j), piece.length_of(j)};
    }
    // Calls visit(i, line(i), is_marked(i)) for the lines i of [first, end) that exist, in
    // order; quicker than asking for each, as the rendition of a whole file and a search do.
    // A visit that returns a bool ends the walk by returning false.
    template <class Visit>
    void visit_lines(LineNumber first, LineNumber end, Visit&& visit) const {
        first = std::max<LineNumber>(first, 1);
        end = std::min<LineNumber>(end, count() + 1);
        if (first >= end) return;
        auto k = static_cast<std::size_t>(first - 1);
        const auto stop = static_cast<std::size_t>(end - 1);
        std::size_t p = block_pieces_[k / lines_per_index_block];
        while (k < stop) {
            while (k >= piece_firsts_[p + 1]) ++p;
            const LinePiece& piece = pieces_[p];
            const std::size_t piece_stop = std::min(stop, piece_firsts_[p + 1]);
            std::size_t j = k - piece_firsts_[p];
            std::size_t offset = piece.end_before(j);
            for (; k < piece_stop; ++k, ++j) {
                const LineWord word = piece.word(j);
                offset += gap_in(word);
                const std::string_view line(arena_.data() + offset, length_in(word));
                const auto number = static_cast<LineNumber>(k + 1);
                if constexpr (std::is_same_v<decltype(visit(number, line, false)), bool>) {
                    if (!visit(number, line, piece.marks().is_set(j))) return;
                } else {
                    visit(number, line, piece.marks().is_set(j));
                }
                offset += length_in(word);
            }
        }
    }
    // The first line that starts at byte `offset` of the arena or after it; count() + 1
    // when none does.
    LineNumber first_line_from(std::size_t offset) const;
    // Whether line i holds a marker byte; false past the last line.
    bool is_marked(LineNumber i) const {
        if (i < 1 || i > count()) return false;
        const auto k = static_cast<std::size_t>(i - 1);
        const std::size_t p = piece_of(k);
        return pieces_[p].marks().is_set(k - piece_firsts_[p]);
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
    // The distinct definitions of the pieces' lines, joined in their order.
    void keep_definitions(const std::vector<LinePiece>& pieces);
    // The piece that holds line k (from 0), which exists: the one that holds the first line
    // of its block, or one of the next few.
    std::size_t piece_of(std::size_t k) const {
        std::size_t p = block_pieces_[k / lines_per_index_block];
        while (k >= piece_firsts_[p + 1]) ++p;
        return p;
    }

    LineArena arena_;
    std::size_t count_ = 0;
    bool only_checked_ = false;
    LineEndRule rule_;  // of a store whose bytes were only checked
    IndexBlock rooms_;  // lent to the pieces: let go after them
    std::vector<LinePiece> pieces_;
    // The index of each piece's first line, and the count of all lines after the last.
    std::vector<std::size_t> piece_firsts_;
    // The piece that holds line 4096 k + 1, for every k.
    std::vector<std::uint32_t> block_pieces_;
    // The last line (from 0) that holds a marker byte in each piece or one before it, or
    // MarkedLines::none. The marks stay with the pieces, as their lines do: gathered into
    // one for ten million lines, they held up the first page by more than a millisecond.
    std::vector<std::size_t> last_marks_;
    std::vector<DefinitionText> definitions_;
};

}  // namespace viewer
