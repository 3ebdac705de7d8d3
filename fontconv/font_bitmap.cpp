/*
 * Unpacks a bitmap of one byte per glyph row into one byte per pixel, stored column after column.
 */
#include "fontconv/font_bitmap.h"

namespace fontconv {

PixelArray unpack_font(const FontBitmap& bitmap) {
    PixelArray pixels{};
    std::size_t out = 0;
    for (std::size_t c = 0; c < character_count; ++c) {
        const std::uint8_t* rows = bitmap.data() + c * rows_per_character;
        // Columns enclose rows, so `out` runs through 128*c + 16*x + r; mask 0x80 is column 0.
        for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
            for (std::size_t r = 0; r < rows_per_character; ++r) {
                pixels[out++] = (rows[r] & mask) ? 0x01 : 0x00;
            }
        }
    }
    return pixels;
}

}  // namespace fontconv
