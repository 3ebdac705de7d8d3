/*
 * Converts between a font's row bytes and an array of one byte per pixel. Both directions find a
 * pixel through pixel_at, which keeps them inverse to each other.
 */
#include "fonts/pixel_array.h"

#include <algorithm>
#include <cassert>

namespace fonts {
namespace {

// Each character takes 128 bytes, column after column: character 65, column 2, row 3 is at 8320 +
// 32 + 3 = 8355.
constexpr std::size_t pixel_at(std::size_t character, std::size_t column, std::size_t row) {
    return glyph_width * glyph_height * character + glyph_height * column + row;
}

}  // namespace

PixelArray pixel_array_of(const Font& font) {
    PixelArray pixels{};
    for (std::size_t c = 0; c < character_count; ++c) {
        for (std::size_t x = 0; x < glyph_width; ++x) {
            for (std::size_t r = 0; r < glyph_height; ++r) {
                pixels[pixel_at(c, x, r)] = font.pixel(static_cast<std::uint8_t>(c), x, r);
            }
        }
    }
    return pixels;
}

bool is_pixel_array(std::span<const std::uint8_t> bytes) {
    return bytes.size() == pixel_array_size &&
           std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b <= 1; });
}

Font font_from_pixel_array(std::span<const std::uint8_t> bytes) {
    assert(bytes.size() == pixel_array_size);
    Font font;
    for (std::size_t c = 0; c < character_count; ++c) {
        for (std::size_t x = 0; x < glyph_width; ++x) {
            for (std::size_t r = 0; r < glyph_height; ++r) {
                if (bytes[pixel_at(c, x, r)] != 0) {
                    // Column 0 sets 0x80 and column 7 sets 0x01; the glyphs start as zeros, so
                    // clear pixels need no write.
                    font.glyphs[c][r] |= static_cast<std::uint8_t>(0x80 >> x);
                }
            }
        }
    }
    return font;
}

}  // namespace fonts
