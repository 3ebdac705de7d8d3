#include "console/column_order_painter.h"

namespace console {

namespace {

// An unchanged cell right at the cursor, between two changed ones, that shows in the
// colours in force: writing its one byte again is cheaper than moving over it.
bool lone_gap(const RowChange& change, const Pen& pen, int column) {
    if (pen.cursor != CursorPlace{change.row, column} || column == screen_columns) return false;
    if (!needs_drawing(change, column + 1)) return false;
    return glyph_bytes(change, column).size() == 1 &&
           shows_right_in(change, column, pen.foreground, pen.background);
}

// A blank needs no foreground of its own, but takes it along where colours go out anyway.
void set_colours_of(const RowChange& change, int column, Pen& pen, std::string& out) {
    const ShownCell& cell = next_cell(change, column);
    const bool takes_foreground = !shows_blank(change, column) || pen.background != cell.background;
    set_pen_colours(pen, takes_foreground ? std::optional(cell.foreground) : std::nullopt,
                    cell.background, out);
}

}  // namespace

// A row that ends in blanks where more than a few cells change is erased to its end rather
// than written blank by blank.
void paint_in_column_order(const RowChange& change, Pen& pen, std::string& out) {
    const int blank_end = blank_end_start(change);
    for (int column = 1; column <= screen_columns; ++column) {
        if (!needs_drawing(change, column) && !lone_gap(change, pen, column)) continue;
        move_pen(pen, {change.row, column}, out);
        set_colours_of(change, column, pen, out);
        if (column >= blank_end &&
            drawings_from(change, column) > static_cast<int>(erase_to_row_end.size())) {
            out += erase_to_row_end;
            return;
        }
        put_glyph(pen, glyph_bytes(change, column), out);
    }
}

}  // namespace console
