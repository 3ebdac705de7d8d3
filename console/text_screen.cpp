/*
 * Keeps a text page as a grid of cells, with a cursor counted from 1 and the attribute that new
 * and blanked cells take. Written bytes go through put(), which advances the cursor; next_row()
 * scrolls when it is already on the bottom row. A wrap at the bottom right cell stays pending
 * until the next text, and placing the cursor, clearing or ending the line drops it.
 */
#include "console/text_screen.h"

#include <algorithm>
#include <cassert>

namespace console {

namespace {
constexpr std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
}
}  // namespace

TextScreen::TextScreen() = default;

void TextScreen::set_rows(int rows) {
    assert(rows >= fewest_page_rows && rows <= screen_rows);
    if (rows == rows_) return;
    if (rows > rows_) {
        // Rows below the old height may still hold cells from before a shrink, so they are
        // blanked; index_of(rows + 1, 1) is one past the last cell.
        std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index_of(rows_ + 1, 1)),
                  cells_.begin() + static_cast<std::ptrdiff_t>(index_of(rows + 1, 1)),
                  Cell{' ', attribute_});
    }
    rows_ = rows;
    if (row_ > rows_) {
        row_ = rows_;
        wrap_pending_ = false;
    }
}

const Cell& TextScreen::cell(int row, int column) const {
    assert(row >= 1 && row <= rows_ && column >= 1 && column <= screen_columns);
    return cells_[index_of(row, column)];
}

void TextScreen::clear() {
    std::fill(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(index_of(rows_ + 1, 1)),
              Cell{' ', attribute_});
    row_ = 1;
    column_ = 1;
    wrap_pending_ = false;
}

void TextScreen::place_cursor(int row, int column) {
    row_ = std::clamp(row, 1, rows_);
    column_ = std::clamp(column, 1, screen_columns);
    wrap_pending_ = false;
}

void TextScreen::write_text(std::string_view bytes) {
    if (bytes.empty()) return;
    // The pending wrap is carried out first, so that starts_new_row() is given column 1 and not
    // the last column.
    if (wrap_pending_) {
        wrap_pending_ = false;
        next_row();
    }
    if (starts_new_row(column_, bytes.size())) next_row();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (wrap_pending_) {
            wrap_pending_ = false;
            next_row();
        }
        put(static_cast<std::uint8_t>(bytes[i]));
    }
}

void TextScreen::end_line() {
    // Left set, the flag would make the next write move down a second time.
    wrap_pending_ = false;
    next_row();
}

void TextScreen::put(std::uint8_t glyph) {
    cells_[index_of(row_, column_)] = Cell{glyph, attribute_};
    if (column_ < screen_columns) {
        ++column_;
        return;
    }
    // Past column 80: on the bottom row the wrap waits for the next write, so that a text
    // ending in the last cell does not scroll the screen.
    if (row_ == rows_) {
        wrap_pending_ = true;
    } else {
        ++row_;
        column_ = 1;
    }
}

void TextScreen::next_row() {
    column_ = 1;
    if (row_ == rows_) {
        scroll_up();
    } else {
        ++row_;
    }
}

void TextScreen::scroll_up() {
    const auto end = cells_.begin() + static_cast<std::ptrdiff_t>(index_of(rows_ + 1, 1));
    // A forward copy suits these overlapping ranges because the target starts before the source.
    std::copy(cells_.begin() + screen_columns, end, cells_.begin());
    std::fill(end - screen_columns, end, Cell{' ', attribute_});
}

}  // namespace console
