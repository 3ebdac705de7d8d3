#include "console/presenter.h"

#include "console/cp437.h"

namespace console {

namespace {

constexpr std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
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
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            frame.cells[index_of(row, column)] = ShownCell{
                cell.glyph,
                terminal_colour(palette.colour_of(foreground_of(cell.attribute)), mode),
                terminal_colour(palette.colour_of(background_of(cell.attribute)), mode),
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

void Presenter::draw_cells(const Frame& next, const Frame* shown, std::string& out) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const ShownCell& cell = next.cells[index_of(row, column)];
            if (shown && shown->cells[index_of(row, column)] == cell) continue;
            move_to(row, column, out);
            set_colours(cell, out);
            out += cp437_glyph_utf8(cell.glyph);
            // After the last column terminals differ (a pending wrap, or a wider window):
            // the next cell is reached by an explicit move.
            cursor_column_ = column < screen_columns ? column + 1 : 0;
        }
    }
}

void Presenter::move_to(int row, int column, std::string& out) {
    if (row == cursor_row_ && column == cursor_column_) return;
    out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
    cursor_row_ = row;
    cursor_column_ = column;
}

void Presenter::set_colours(const ShownCell& cell, std::string& out) {
    const bool new_foreground = foreground_ != cell.foreground;
    const bool new_background = background_ != cell.background;
    if (!new_foreground && !new_background) return;
    out += "\x1b[";
    if (new_foreground) append_sgr_colour(cell.foreground, true, out);
    if (new_foreground && new_background) out += ';';
    if (new_background) append_sgr_colour(cell.background, false, out);
    out += 'm';
    foreground_ = cell.foreground;
    background_ = cell.background;
}

}  // namespace console
