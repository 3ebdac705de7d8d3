/*
 * Turns a text screen into pixels: screen_image visits the cells, draw_cell paints each as a block
 * of ink and paper, and put_pixel stores a pixel as three bytes. The buffer gets its full size
 * before the first cell is drawn, because put_pixel writes at a computed offset and never grows
 * it.
 */
#include "viewer/render/png_rendition.h"

#include <algorithm>


namespace viewer {

namespace {

void put_pixel(ScreenImage& image, int x, int y, const std::array<std::uint8_t, 3>& colour) {
    // At a width of 720, pixel (2, 1) starts at byte (720 + 2) x 3 = 2166. ScreenImage::pixel
    // computes the same offset, so the two must change together.
    const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) * 3;
    std::copy(colour.begin(), colour.end(), image.rgb.begin() + static_cast<std::ptrdiff_t>(at));
}

std::array<std::uint8_t, 3> shown_colour(const FilePalette& palette, int attribute) {
    const console::Rgb8 colour = palette.shown(attribute);
    return {colour.red, colour.green, colour.blue};
}

void draw_cell(ScreenImage& image, int row, int column, const console::Cell& cell,
               const FilePalette& palette, const ConsoleFont& font) {
    const auto ink = shown_colour(palette, console::foreground_of(cell.attribute));
    const auto paper = shown_colour(palette, console::background_of(cell.attribute));
    // Cells count from 1 and pixels from 0: row 2, column 3 starts at x = 18, y = 16.
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            // At x = 8 the glyph has no column of its own: 0xC4 takes column 7 again, while 0x41
            // gets -1, which shows paper and must not reach the font.
            const int from = x < glyph_width ? x
                             : repeats_eighth_column(cell.glyph) ? glyph_width - 1
                                                                  : -1;
            const bool set = from >= 0 && font.pixel(cell.glyph, from, y);
            put_pixel(image, left + x, top + y, set ? ink : paper);
        }
    }
}

}  // namespace

std::uint32_t ScreenImage::pixel(int x, int y) const {
    const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) * 3;
    return std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
}

ScreenImage screen_image(const console::TextScreen& screen, const FilePalette& palette,
                         const ConsoleFont& font) {
    ScreenImage image;
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (int row = 1; row <= console::screen_rows; ++row) {
        for (int column = 1; column <= console::screen_columns; ++column) {
            draw_cell(image, row, column, screen.cell(row, column), palette, font);
        }
    }
    return image;
}


}  // namespace viewer
