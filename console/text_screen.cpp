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

const Cell& TextScreen::cell(int row, int column) const {
    assert(row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns);
    return cells_[index_of(row, column)];
}

void TextScreen::clear() {
    cells_.fill(Cell{' ', attribute_});
    row_ = 1;
    column_ = 1;
    wrap_pending_ = false;
    ++generation_;
}

void TextScreen::place_cursor(int row, int column) {
    row_ = std::clamp(row, 1, screen_rows);
    column_ = std::clamp(column, 1, screen_columns);
    wrap_pending_ = false;
}

void TextScreen::write_text(std::string_view bytes) {
    if (bytes.empty()) return;
    if (wrap_pending_) {
        wrap_pending_ = false;
        next_row();
    }
    // A text that does not fit the rest of the row but fits a whole one starts afresh.
    const auto room = static_cast<std::size_t>(screen_columns - column_ + 1);
    if (bytes.size() > room && bytes.size() <= static_cast<std::size_t>(screen_columns) &&
        column_ != 1) {
        next_row();
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (wrap_pending_) {
            wrap_pending_ = false;
            next_row();
        }
        put(static_cast<std::uint8_t>(bytes[i]));
    }
    ++generation_;
}

void TextScreen::end_line() {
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
    if (row_ == screen_rows) {
        wrap_pending_ = true;
    } else {
        ++row_;
        column_ = 1;
    }
}

void TextScreen::next_row() {
    column_ = 1;
    if (row_ == screen_rows) {
        scroll_up();
    } else {
        ++row_;
    }
}

void TextScreen::scroll_up() {
    std::copy(cells_.begin() + screen_columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - screen_columns, cells_.end(), Cell{' ', attribute_});
    ++generation_;
}

}  // namespace console
