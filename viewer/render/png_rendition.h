// One screen of the viewer as an image, drawn as VGA text mode draws it: 80 x 25 cells of
// 9 x 16 pixels, 720 x 400 in all. The glyphs are 8 pixels wide; the ninth column is the
// background, except for the line-drawing characters 0xC0..0xDF, which repeat their eighth
// column there so that horizontal lines and boxes join. Colours are those of the
// file's palette, each 6-bit component shown as (v x 255 + 31) / 63.
#pragma once

#include <cstdint>
#include <vector>

#include "console/text_screen.h"
#include "viewer/render/console_font.h"
#include "viewer/slots/file_palette.h"

namespace viewer {

inline constexpr int cell_width = 9;
inline constexpr int cell_height = glyph_height;
inline constexpr int image_width = console::screen_columns * cell_width;
inline constexpr int image_height = console::screen_rows * cell_height;

// 8-bit red, green and blue per pixel, row by row from the top.
struct ScreenImage {
    int width = image_width;
    int height = image_height;
    std::vector<std::uint8_t> rgb;

    // The pixel at (x, y) as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const;
};

// Whether the ninth column of `glyph` repeats its eighth.
constexpr bool repeats_eighth_column(std::uint8_t glyph) { return glyph >= 0xC0 && glyph <= 0xDF; }

ScreenImage screen_image(const console::TextScreen& screen, const FilePalette& palette,
                         const ConsoleFont& font);

}  // namespace viewer
