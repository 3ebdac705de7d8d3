// Whole-screen pictures for the viewer's tests: what the model console shows, cell by
// cell, and compact builders for the expected screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cassert>
#include <string>
#include <string_view>

#include "console/model_console.h"

namespace viewer::testing_support {

// One text per row for the glyphs, and one per row for the colours: the foreground as a
// hexadecimal digit, or "?" where the background is not black.
struct ScreenPicture {
    std::array<std::string, console::screen_rows> glyphs;
    std::array<std::string, console::screen_rows> colours;

    static ScreenPicture filled(char glyph, int colour) {
        ScreenPicture picture;
        for (int r = 0; r < console::screen_rows; ++r) {
            picture.glyphs[r] = std::string(console::screen_columns, glyph);
            picture.colours[r] = std::string(console::screen_columns, colour_digit(colour));
        }
        return picture;
    }

    static char colour_digit(int colour) { return "0123456789abcdef"[colour & 0x0F]; }

    // Puts `text` at row, column in `colour`; it must fit into the row.
    ScreenPicture& put(int row, int column, std::string_view text, int colour) {
        assert(column - 1 + text.size() <= console::screen_columns);
        glyphs[row - 1].replace(column - 1, text.size(), text);
        colours[row - 1].replace(column - 1, text.size(), text.size(), colour_digit(colour));
        return *this;
    }

    // Moves every row up by one; the new bottom row is blank in `colour`.
    ScreenPicture& scroll_up(int colour) {
        for (int r = 1; r < console::screen_rows; ++r) {
            glyphs[r - 1] = glyphs[r];
            colours[r - 1] = colours[r];
        }
        glyphs.back() = std::string(console::screen_columns, ' ');
        colours.back() = std::string(console::screen_columns, colour_digit(colour));
        return *this;
    }

    static std::string joined(const std::array<std::string, console::screen_rows>& rows) {
        std::string text;
        for (const auto& row : rows) text += row + "\n";
        return text;
    }
    std::string glyph_text() const { return joined(glyphs); }
    std::string colour_text() const { return joined(colours); }
};

inline ScreenPicture picture_of(const console::ModelConsole& console) {
    ScreenPicture picture;
    // Rows a shorter text mode lacks stay empty.
    for (int r = 1; r <= console.screen().rows(); ++r) {
        for (int c = 1; c <= console::screen_columns; ++c) {
            const auto& cell = console.screen().cell(r, c);
            picture.glyphs[r - 1] += static_cast<char>(cell.glyph);
            picture.colours[r - 1] += console::background_of(cell.attribute) == 0
                                          ? ScreenPicture::colour_digit(
                                                console::foreground_of(cell.attribute))
                                          : '?';
        }
    }
    return picture;
}

inline void expect_screen(const console::ModelConsole& console, const ScreenPicture& expected) {
    const ScreenPicture actual = picture_of(console);
    EXPECT_EQ(actual.glyph_text(), expected.glyph_text());
    EXPECT_EQ(actual.colour_text(), expected.colour_text());
}

// Fills every cell with dots in colour 8, so that each cell a test writes stands out and
// each cell it leaves alone shows as kept. The cursor ends with a pending wrap in the last row,
// which the next placement drops.
inline void fill_with_dots(console::ModelConsole& console) {
    console.set_colours(8, 0);
    console.place_cursor(1, 1);
    console.write_text(std::string(console.page_rows() * console::screen_columns, '.'));
}

// `count` visible characters that tell their positions apart (no marker bytes).
inline std::string visible_text(std::size_t count) {
    constexpr std::string_view alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += alphabet[i % alphabet.size()];
    return text;
}

// A page row's text as a plain line shows it: padded with blanks to 76 columns.
inline std::string page_row(std::string_view text) {
    std::string row(text.substr(0, 76));
    row.resize(76, ' ');
    return row;
}

}  // namespace viewer::testing_support
