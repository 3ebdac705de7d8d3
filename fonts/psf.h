// PC Screen Fonts.
// PSF 1: 0x36 0x04, a mode byte, the glyph height; then 256 glyphs (512 with mode bit
// 0x01) of one byte per row, bit 7 leftmost; a Unicode table follows with mode bit 0x02
// (or 0x04, which adds sequences to it).
// PSF 2: 0x72 0xB5 0x4A 0x86, then seven 32-bit little-endian words: version (0), header
// size, flags (bit 0: a Unicode table follows the glyphs), glyph count, bytes per glyph,
// height, width; the glyphs start at the header size.
// Without a table, byte b takes glyph b; with one, its character's glyph, in code page 437
// or in the code page asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "fonts/font_reader.h"

namespace fonts {

bool is_psf1(std::span<const std::uint8_t> bytes);
bool is_psf2(std::span<const std::uint8_t> bytes);

// `bytes` start with the magic that is_psf1 or is_psf2 saw.
FontResult read_psf1(std::span<const std::uint8_t> bytes, std::optional<int> code_page);
FontResult read_psf2(std::span<const std::uint8_t> bytes, std::optional<int> code_page);

}  // namespace fonts
