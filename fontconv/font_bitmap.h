// The two data forms of a font of 256 characters of 8 x 16 pixels.
//
// Font bitmap: 16 row bytes per character, byte 16*c + r is row r of character c, bit 7 the
// leftmost column. Pixel array: one byte per pixel, character by character and within a
// character column by column, byte 128*c + 16*x + r is 0x01 for a set pixel, 0x00 for a
// clear one ("Datenstruktur [256][8][16]").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fontconv {

inline constexpr std::size_t character_count = 256;
inline constexpr std::size_t rows_per_character = 16;
inline constexpr std::size_t columns_per_character = 8;

inline constexpr std::size_t font_bitmap_size = character_count * rows_per_character;
inline constexpr std::size_t pixel_array_size =
    character_count * columns_per_character * rows_per_character;

using FontBitmap = std::array<std::uint8_t, font_bitmap_size>;
using PixelArray = std::array<std::uint8_t, pixel_array_size>;

PixelArray unpack_font(const FontBitmap& bitmap);

}  // namespace fontconv
