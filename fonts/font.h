// A font of 256 characters of 8 x 16 pixels, indexed by the byte it draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fonts {

inline constexpr std::size_t character_count = 256;
inline constexpr std::size_t glyph_width = 8;
inline constexpr std::size_t glyph_height = 16;

// The bare bitmap: 16 row bytes per character, byte 16*c + r is row r of character c.
inline constexpr std::size_t bitmap_size = character_count * glyph_height;

struct Font {
    // Row r of byte b's glyph, top row first; bit 7 is the leftmost pixel.
    std::array<std::array<std::uint8_t, glyph_height>, character_count> glyphs{};

    bool pixel(std::uint8_t byte, std::size_t column, std::size_t row) const {
        return (glyphs[byte][row] >> (7 - column)) & 1;
    }
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace fonts
