// An 8x16 console font as a TrueType font for a web page, made from its bitmap so that the
// page shows each glyph as the screen did. A glyph is drawn in the 9 x 16 cell of VGA text
// mode (the image export's ninth-column rule included), as the outline of its lit pixels:
// rectangles of whole pixels, so that at 16 pixels to the em every edge falls between two
// pixels and nothing is smoothed. The em is the cell's height; the baseline lies 12 pixel
// rows below its top. Byte b's glyph stands under byte b's Unicode character in code page
// 437; where two bytes share one (0x00 and 0x20 are both a blank), the printable byte's.
//
// Coordinates: pixel (x, y) of a cell, y counted down from the cell's top, is the square
// from (x, 12 - y - 1) to (x + 1, 12 - y) in pixels of the font's y-up units.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charset/cp437.h"
#include "viewer/render/console_font.h"

namespace viewer {

// The family name the page gives the font.
inline constexpr std::string_view web_font_family = "ctview-vga";

// A rectangle of lit pixels in a 9 x 16 cell: columns [left, right), rows [top, bottom).
struct PixelRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelRectangle&, const PixelRectangle&) = default;
};

// The lit pixels of `byte`'s cell as rectangles that do not overlap: runs of a row, each
// joined with the same run in the rows below it.
std::vector<PixelRectangle> glyph_rectangles(const ConsoleFont& font, std::uint8_t byte);

// The whole font as the bytes of a TrueType file, byte b's glyph under the character
// `characters` gives it: those of the code page the text is in.
std::string truetype_font(const ConsoleFont& font,
                          const std::array<char32_t, 256>& characters = charset::cp437_unicode);

}  // namespace viewer
