#include "console/presenter.h"

#include "console/cp437.h"

namespace console {

namespace {

constexpr std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
}

// Erases from the cursor to the end of its row in the current background. Terminals that
// mirror a colour page (xterm, tmux, VTE and their kin) fill with that background.
constexpr std::string_view erase_to_row_end = "\x1b[K";

bool is_blank(std::uint8_t glyph) { return cp437_glyph_utf8(glyph) == " "; }

// A blank shows its background only, whatever its foreground.
bool looks_same(const ShownCell& a, const ShownCell& b) {
    if (a.glyph != b.glyph || a.background != b.background) return false;
    return a.foreground == b.foreground || is_blank(a.glyph);
}

// Whether the cells of `row` from `column` on are all blanks in the background of `cell`.
bool blank_to_row_end(const Frame& frame, int row, int column, const ShownCell& cell) {
    for (int c = column; c <= screen_columns; ++c) {
        const ShownCell& other = frame.cells[index_of(row, c)];
        if (!is_blank(other.glyph) || other.background != cell.background) return false;
    }
    return true;
}

// How many cells of `row` from `column` on differ between the frames.
int changes_to_row_end(const Frame& next, const Frame* shown, int row, int column) {
    if (!shown) return screen_columns - column + 1;
    int changes = 0;
    for (int c = column; c <= screen_columns; ++c) {
        if (!looks_same(shown->cells[index_of(row, c)], next.cells[index_of(row, c)])) ++changes;
    }
    return changes;
}

bool page_fits(TerminalSize size) {
    return size.rows >= screen_rows && size.columns >= screen_columns;
}

std::string notice_text(TerminalSize size) {
    return "ctview braucht 80 x 25, das Fenster hat " + std::to_string(size.columns) + " x " +
           std::to_string(size.rows);
}

}  // namespace

Frame make_frame(const TextScreen& screen, const VideoPalette& palette, ColourMode mode,
                 TerminalSize size) {
    Frame frame;
    frame.size = size;
    frame.page_fits = page_fits(size);
    // Only 16 colours can show at once, so each is looked up (and, with 256 colours, matched
    // to the nearest) once per frame rather than once per cell.
    std::array<TerminalColour, 16> colours;
    for (int attribute = 0; attribute < 16; ++attribute) {
        colours[static_cast<std::size_t>(attribute)] =
            terminal_colour(palette.colour_of(attribute), mode);
    }
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            frame.cells[index_of(row, column)] = ShownCell{
                cell.glyph,
                colours[static_cast<std::size_t>(foreground_of(cell.attribute))],
                colours[static_cast<std::size_t>(background_of(cell.attribute))],
            };
        }
    }
    return frame;
}

std::string Presenter::present(const Frame& next) {
    std::string out;
    if (!shown_ || shown_->page_fits != next.page_fits ||
        (!next.page_fits && shown_->size != next.size)) {
        out = repaint(next);
    } else if (next.page_fits) {
        draw_cells(next, &*shown_, out);
    }
    shown_ = next;
    return out;
}

// Clears with the terminal's own colours, so that the part of a larger window outside the
// page stays in the user's background.
std::string Presenter::repaint(const Frame& next) {
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    foreground_.reset();
    background_.reset();
    cursor_row_ = 1;
    cursor_column_ = 1;
    if (next.page_fits) {
        draw_cells(next, nullptr, out);
    } else {
        const std::string notice = notice_text(next.size);
        out += notice.substr(0, static_cast<std::size_t>(next.size.columns));
        cursor_row_ = 0;
    }
    return out;
}

// A row that ends in blanks where more than a few cells change is erased to its end rather
// than written blank by blank.
void Presenter::draw_cells(const Frame& next, const Frame* shown, std::string& out) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const ShownCell& cell = next.cells[index_of(row, column)];
            if (shown && looks_same(shown->cells[index_of(row, column)], cell) &&
                !lone_gap(next, *shown, row, column)) {
                continue;
            }
            move_to(row, column, out);
            set_colours(cell, out);
            if (is_blank(cell.glyph) && blank_to_row_end(next, row, column, cell) &&
                changes_to_row_end(next, shown, row, column) >
                    static_cast<int>(erase_to_row_end.size())) {
                out += erase_to_row_end;
                break;
            }
            out += cp437_glyph_utf8(cell.glyph);
            // After the last column terminals differ (a pending wrap, or a wider window):
            // the next cell is reached by an explicit move.
            cursor_column_ = column < screen_columns ? column + 1 : 0;
        }
    }
}

// An unchanged cell right at the cursor, between two changed ones, that shows in the
// colours in force: writing its one byte again is cheaper than moving over it.
bool Presenter::lone_gap(const Frame& next, const Frame& shown, int row, int column) const {
    if (row != cursor_row_ || column != cursor_column_ || column == screen_columns) return false;
    if (looks_same(shown.cells[index_of(row, column + 1)], next.cells[index_of(row, column + 1)])) {
        return false;
    }
    const ShownCell& cell = next.cells[index_of(row, column)];
    return cp437_glyph_utf8(cell.glyph).size() == 1 && background_ == cell.background &&
           (foreground_ == cell.foreground || is_blank(cell.glyph));
}

void Presenter::move_to(int row, int column, std::string& out) {
    if (row == cursor_row_ && column == cursor_column_) return;
    out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
    cursor_row_ = row;
    cursor_column_ = column;
}

void Presenter::set_colours(const ShownCell& cell, std::string& out) {
    // A blank needs no foreground of its own, but takes it along where colours go out anyway.
    const bool new_background = background_ != cell.background;
    const bool new_foreground =
        foreground_ != cell.foreground && (new_background || !is_blank(cell.glyph));
    if (!new_foreground && !new_background) return;
    out += "\x1b[";
    if (new_foreground) append_sgr_colour(cell.foreground, true, out);
    if (new_foreground && new_background) out += ';';
    if (new_background) append_sgr_colour(cell.background, false, out);
    out += 'm';
    if (new_foreground) foreground_ = cell.foreground;
    background_ = cell.background;
}

}  // namespace console
