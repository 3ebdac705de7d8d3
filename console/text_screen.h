// The emulated colour text screen of 80 columns and 25 rows (or 20 to 24 where the window
// is shorter): cells, cursor with its pending wrap, and the current attribute. Pure
// state, no I/O.
//
// Coordinates are 1-based. An attribute holds the foreground in bits 0..3 and the
// background in bits 4..6; bit 7 marks a highlight, shown with the two swapped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace console {

struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t make_attribute(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}
inline constexpr int foreground_of(std::uint8_t attribute) { return attribute & 0x0F; }
inline constexpr int background_of(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
inline constexpr std::uint8_t highlight_bit = 0x80;
inline constexpr bool is_highlight(std::uint8_t attribute) { return (attribute & highlight_bit) != 0; }

// Whether a text of `length` bytes, written with the next byte going to `column`, starts
// on a new row: it does not fit the rest of the row but fits a whole one. `column` may be
// one past the last, where the row is full.
inline constexpr bool starts_new_row(int column, std::size_t length) {
    const auto room = static_cast<std::size_t>(screen_columns + 1 - column);
    return length > room && length <= static_cast<std::size_t>(screen_columns);
}

class TextScreen {
public:
    TextScreen();

    int rows() const { return rows_; }
    // The text mode with `rows` rows (fewest_page_rows..screen_rows): rows it loses are
    // gone, rows it gains are blank, the cursor stays on the screen.
    void set_rows(int rows);

    const Cell& cell(int row, int column) const;
    // Column of the next write: 1 while a wrap is pending.
    int cursor_column() const { return wrap_pending_ ? 1 : column_; }
    std::uint8_t attribute() const { return attribute_; }

    void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
    void clear();
    void place_cursor(int row, int column);
    void write_text(std::string_view bytes);
    void end_line();

private:
    void put(std::uint8_t glyph);
    void next_row();
    void scroll_up();

    std::array<Cell, screen_rows * screen_columns> cells_{};
    int rows_ = screen_rows;
    int row_ = 1;
    int column_ = 1;
    bool wrap_pending_ = false;
    std::uint8_t attribute_ = 0x07;
};

}  // namespace console
