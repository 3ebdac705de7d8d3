/*
 * Compares a row's wanted cells with the shown ones and answers questions about the result.
 * row_change fills the per-cell arrays first, because count_colours reads them to group the
 * changed, non-blank glyphs by colour pair. The other functions only read the finished change,
 * whose span and glyph views refer to the caller's cells and glyph table, so both must outlive it.
 */
#include "console/row_change.h"

#include <algorithm>

#include "console/cp437_text.h"

namespace console {

namespace {

int find_colours(const RowChange& change, const ColourPair& colours) {
    for (int i = 0; i < change.glyph_colour_count; ++i) {
        if (change.glyph_colours[static_cast<std::size_t>(i)] == colours) return i;
    }
    return no_colours;
}

// Glyphs come in runs of one colour, so the pair before is tried first.
void count_colours(RowChange& change) {
    // Changed glyphs in the pairs A A B A give glyph_colours A, B with glyphs_in 3, 1 and
    // colours_of 0 0 1 0.
    int previous = no_colours;
    for (std::size_t i = 0; i < screen_columns; ++i) {
        change.colours_of[i] = no_colours;
        if (!change.changed[i] || change.blank[i]) continue;
        const ColourPair colours{change.next[i].foreground, change.next[i].background};
        int found = previous != no_colours &&
                            change.glyph_colours[static_cast<std::size_t>(previous)] == colours
                        ? previous
                        : find_colours(change, colours);
        if (found == no_colours) {
            // A cell adds at most one pair, so the index stays within the array of screen_columns
            // entries.
            found = change.glyph_colour_count++;
            change.glyph_colours[static_cast<std::size_t>(found)] = colours;
        }
        ++change.glyphs_in[static_cast<std::size_t>(found)];
        change.colours_of[i] = found;
        previous = found;
    }
}

}  // namespace

RowChange row_change(int row, std::span<const ShownCell, screen_columns> next,
                     std::span<const ShownCell> shown, bool ends_at_window_edge,
                     const charset::GlyphTable& glyphs) {
    RowChange change{row, next, ends_at_window_edge};
    for (std::size_t i = 0; i < screen_columns; ++i) {
        const ShownCell& cell = next[i];
        change.glyph[i] = glyphs[cell.glyph].text();
        change.blank[i] = is_blank(cell);
        // The test for empty comes first: an empty span has no shown[i] to read.
        change.changed[i] = shown.empty() || !looks_same(shown[i], cell);
    }
    count_colours(change);
    return change;
}

std::optional<ColourPair> commonest_glyph_colours(const RowChange& change) {
    if (change.glyph_colour_count == 0) return std::nullopt;
    const auto counts =
        std::span(change.glyphs_in).first(static_cast<std::size_t>(change.glyph_colour_count));
    // max_element returns the first of equal counts, so 3, 5, 5 picks index 1.
    const auto most = std::max_element(counts.begin(), counts.end());
    return change.glyph_colours[static_cast<std::size_t>(most - counts.begin())];
}

int drawings_from(const RowChange& change, int column) {
    int drawings = 0;
    for (int c = column; c <= screen_columns; ++c) {
        if (needs_drawing(change, c)) ++drawings;
    }
    return drawings;
}

int blank_end_start(const RowChange& change) {
    const TerminalColour background = next_cell(change, screen_columns).background;
    int start = screen_columns + 1;
    if (!change.ends_at_window_edge) return start;
    // Unchanged blanks count too. With blanks of one background in columns 61 to 80, start falls
    // from 81 to 61; a glyph in column 80 leaves it at 81.
    while (start > 1 && shows_blank(change, start - 1) &&
           next_cell(change, start - 1).background == background) {
        --start;
    }
    return start;
}

bool shows_right_in(const RowChange& change, int column,
                    const std::optional<TerminalColour>& foreground,
                    const std::optional<TerminalColour>& background) {
    const ShownCell& cell = next_cell(change, column);
    // An unknown background equals no colour, so even a blank then fails.
    if (background != cell.background) return false;
    return shows_blank(change, column) || foreground == cell.foreground;
}

}  // namespace console
