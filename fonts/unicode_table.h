// A PSF font's Unicode table: for each glyph in turn, the characters it draws, then a
// terminator. PSF 1 writes each character as a 16-bit little-endian unit and ends a glyph's
// entry with 0xFFFF; PSF 2 writes UTF-8 and ends it with 0xFF. After a 0xFFFE (PSF 1) or
// 0xFE (PSF 2) come sequences of several characters (a letter and its accents), which no
// single byte shows and which are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fonts/font.h"

namespace fonts {

enum class TableEncoding { ucs2, utf8 };

// Glyphs of a PSF font, `count` of 16 bytes each, in the order the file stores them.
struct StoredGlyphs {
    std::span<const std::uint8_t> bytes;
    std::size_t count = 0;
};

struct MappedFont {
    Font font;
    std::size_t missing_characters = 0;
};

// Each byte takes the first glyph whose entry holds its character, `characters[byte]` (the
// characters of the code page the bytes are in). The table is read once, whatever its size:
// only the characters that some byte (or the stand-in for a missing one) needs are looked for.
MappedFont map_through_table(const StoredGlyphs& glyphs, std::span<const std::uint8_t> table,
                             TableEncoding encoding, const std::array<char32_t, 256>& characters);

}  // namespace fonts
