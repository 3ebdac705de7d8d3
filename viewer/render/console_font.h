// The 8x16 font that draws the screen as an image, indexed by code page 437 byte. It comes
// from a file in one of three forms: a bare bitmap of 4096 bytes (16 row bytes per
// character, bit 7 the leftmost pixel), a PSF font of version 1 or 2 with glyphs of 8 x 16
// (gzip-compressed or not), or the pixel array of 32768 bytes that fontconv writes. A PSF
// font with a Unicode table is read through it, so that a console font in another order
// still shows each byte's own glyph; without one, glyph b is byte b's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "viewer/errors/error_stop.h"

namespace viewer {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

struct ConsoleFont {
    // Row r of byte b's glyph, top row first; bit 7 is the leftmost pixel.
    std::array<std::array<std::uint8_t, glyph_height>, 256> glyphs{};

    bool pixel(std::uint8_t byte, int column, int row) const {
        return (glyphs[byte][static_cast<std::size_t>(row)] >> (7 - column)) & 1;
    }
    friend bool operator==(const ConsoleFont&, const ConsoleFont&) = default;
};

// The font, or why the bytes hold none.
using FontReading = std::variant<ConsoleFont, std::string>;

// The font in a file's bytes, in any of the forms above.
FontReading font_from_bytes(std::string_view bytes);

// Reads the font file `path`.
std::variant<ConsoleFont, ErrorStop> load_font(const std::string& path);

// The system's own console font of 8 x 16, where one of the usual places holds it.
std::optional<std::string> find_system_font();

}  // namespace viewer
