#include "viewer/png_rendition.h"

#include <algorithm>
#include <string>

#include "viewer/ansi_rendition.h"
#include "viewer/viewing_loop.h"

namespace viewer {

namespace {

const std::string page_down("\0Q", 2);

// Once the top line stops moving, each further frame repeats the last unless a line in the
// bottom row scrolls the screen; then every row comes from the frames' own writes after
// one frame per row, so this many more frames show all that any number of them would.
constexpr long long settling_frames = console::screen_rows + 1;

// How many of `wanted` Page Downs change what the screen shows.
long long page_downs_that_count(LineNumber count, long long wanted) {
    LineNumber top = 1;
    long long moving = 0;
    while (moving < wanted) {
        const LineNumber next = move_top_line(top, count, page_down);
        if (next == top) break;
        top = next;
        ++moving;
    }
    return std::min(wanted, moving + settling_frames);
}

void put_pixel(ScreenImage& image, int x, int y, const std::array<std::uint8_t, 3>& colour) {
    const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) * 3;
    std::copy(colour.begin(), colour.end(), image.rgb.begin() + static_cast<std::ptrdiff_t>(at));
}

std::array<std::uint8_t, 3> shown_colour(const console::VideoPalette& palette, int attribute) {
    const console::Rgb6 colour = palette.colour_of(attribute);
    return {component_8bit(colour.red), component_8bit(colour.green), component_8bit(colour.blue)};
}

void draw_cell(ScreenImage& image, int row, int column, const console::Cell& cell,
               const console::VideoPalette& palette, const ConsoleFont& font) {
    const auto ink = shown_colour(palette, console::foreground_of(cell.attribute));
    const auto paper = shown_colour(palette, console::background_of(cell.attribute));
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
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

ScreenImage screen_image(const console::TextScreen& screen, const console::VideoPalette& palette,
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

void show_page(const LineStore& lines, const SlotTable& slots, long long page,
               console::ModelConsole& console) {
    const long long presses = page_downs_that_count(lines.count(), page - 1);
    for (long long i = 0; i < presses; ++i) console.press(page_down);
    // Once the keys are used up the model answers Esc, which ends the loop.
    run_viewing_loop(lines, slots, console);
}

}  // namespace viewer
