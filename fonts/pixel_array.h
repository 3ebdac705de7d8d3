// The pixel array, fontconv's output and one of the forms a font is read from: one byte
// 0x01 (set) or 0x00 (clear) per pixel, character by character and within a character
// column by column: byte 128*c + 16*x + r is column x, row r of character c
// ("Datenstruktur [256][8][16]").
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fonts/font.h"

namespace fonts {

inline constexpr std::size_t pixel_array_size = character_count * glyph_width * glyph_height;

using PixelArray = std::array<std::uint8_t, pixel_array_size>;

PixelArray pixel_array_of(const Font& font);

// Exactly the size of a pixel array, and every byte 0 or 1.
bool is_pixel_array(std::span<const std::uint8_t> bytes);

// `bytes` must pass is_pixel_array.
Font font_from_pixel_array(std::span<const std::uint8_t> bytes);

}  // namespace fonts
