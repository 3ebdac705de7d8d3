/*
 * Builds each row as a code page 437 string of box_width bytes and writes them downwards from a
 * start row that centres the box, one row per entry of key_help().
 */
#include "viewer/help_screen.h"

#include <algorithm>
#include <string>

#include "viewer/key_help.h"

namespace viewer {

namespace {

constexpr int box_column = 3;
constexpr std::size_t box_width = 76;
constexpr std::string_view title = " Tasten ";
constexpr std::string_view closing = " jede Taste schlie\xE1t die Hilfe ";

// "┌─ Tasten ───┐", or its bottom counterpart, 76 characters.
std::string frame_row(char left, std::string_view label, char right) {
    std::string row(1, left);
    row += '\xC4';
    row += label;
    row.resize(box_width - 1, '\xC4');
    return row + right;
}

std::string key_row(const KeyHelp& help) {
    std::string row = "\xB3 " + std::string(help.keys);
    // Border, blank, 27 places for the keys and one more blank: meanings start at index 30, and
    // one of 45 characters ends right before the border.
    row.resize(2 + key_help_width + 1, ' ');
    row += help.meaning;
    row.resize(box_width - 1, ' ');
    return row + '\xB3';
}

}  // namespace

void draw_help_screen(console::Console& console) {
    const auto keys = key_help();
    const int height = static_cast<int>(keys.size()) + 2;
    // 16 keys make a box 18 rows high, which on a page of 25 starts at row 7 / 2 + 1 = 4; a box
    // taller than the page starts at row 1.
    int row = std::max(1, (console.page_rows() - height) / 2 + 1);
    console.set_colours(15, 0);
    console.place_cursor(row++, box_column);
    console.write_text(frame_row('\xDA', title, '\xBF'));
    for (const KeyHelp& help : keys) {
        console.place_cursor(row++, box_column);
        console.write_text(key_row(help));
    }
    console.place_cursor(row, box_column);
    console.write_text(frame_row('\xC0', closing, '\xD9'));
}

}  // namespace viewer
