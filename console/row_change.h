// One row of the page as it should show, with what the painters ask of each of its cells:
// whether the terminal shows it other than it should, whether it is a blank, its glyph in
// UTF-8, and which of the row's pairs of colours it shows. Columns are 1-based.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "charset/glyph_table.h"
#include "console/console.h"
#include "console/shown_cell.h"

namespace console {

struct ColourPair {
    TerminalColour foreground;
    TerminalColour background;
    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

inline constexpr int no_colours = -1;

struct RowChange {
    int row = 1;
    std::span<const ShownCell, screen_columns> next;
    // Whether the row's last cell is the window's last column, so that an erase to the end
    // of the row erases nothing past the page.
    bool ends_at_window_edge = true;
    std::array<bool, screen_columns> changed{};  // shows other than it should
    std::array<bool, screen_columns> blank{};
    std::array<std::string_view, screen_columns> glyph{};
    // The pairs of colours of the changed glyphs that are no blanks, in the order they first
    // appear, and how many of those glyphs show each.
    std::array<ColourPair, screen_columns> glyph_colours{};
    std::array<int, screen_columns> glyphs_in{};
    int glyph_colour_count = 0;
    // Per cell, which of those pairs it shows; no_colours for blanks and unchanged cells.
    std::array<int, screen_columns> colours_of{};
};

// `shown` empty: what the terminal shows is not known, so every cell is drawn. The glyphs
// are the forms that `glyphs` gives the cells' bytes; the change keeps views of them.
RowChange row_change(int row, std::span<const ShownCell, screen_columns> next,
                     std::span<const ShownCell> shown, bool ends_at_window_edge,
                     const charset::GlyphTable& glyphs);

inline const ShownCell& next_cell(const RowChange& change, int column) {
    return change.next[static_cast<std::size_t>(column - 1)];
}
inline bool needs_drawing(const RowChange& change, int column) {
    return change.changed[static_cast<std::size_t>(column - 1)];
}
inline bool shows_blank(const RowChange& change, int column) {
    return change.blank[static_cast<std::size_t>(column - 1)];
}
inline std::string_view glyph_bytes(const RowChange& change, int column) {
    return change.glyph[static_cast<std::size_t>(column - 1)];
}

// The pair of colours that most changed glyphs show, of as many the first; none when no
// glyph changed.
std::optional<ColourPair> commonest_glyph_colours(const RowChange& change);

// How many cells from `column` to the row's end need drawing.
int drawings_from(const RowChange& change, int column);

// Where the blanks of one background begin that run to the row's end and may be erased at
// once; past the row when its last cell is no blank, or when the window goes on past it.
int blank_end_start(const RowChange& change);

// Whether the cell shows as it should when its glyph is written in these colours; without a
// foreground only a blank does.
bool shows_right_in(const RowChange& change, int column,
                    const std::optional<TerminalColour>& foreground,
                    const std::optional<TerminalColour>& background);

}  // namespace console
