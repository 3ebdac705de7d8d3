// The forms a font may come in: a PC Screen Font of version 1 or 2 whose glyphs are 8 x 16,
// or, for any input that starts with neither magic, the bare font bitmap.
//
// PSF 1: 0x36 0x04, a mode byte, the glyph height in bytes; then 256 glyphs (512 when mode
// bit 0 is set), each one byte per row, bit 7 leftmost, as in the font bitmap.
// PSF 2: 0x72 0xB5 0x4A 0x86, then seven 32-bit little-endian words: version (0), header
// size, flags, glyph count, bytes per glyph, height, width; the glyphs start at the header
// size, each row padded to whole bytes.
// Only the first 256 glyphs are taken; a Unicode table after the glyphs is not read.
#pragma once

#include <variant>

#include "fontconv/failure.h"
#include "fontconv/font_bitmap.h"
#include "fontconv/input_stream.h"

namespace fontconv {

// Reads the font from `in`, no further than its 256 glyphs. A failure holds the cause only.
std::variant<FontBitmap, Failure> read_font(InputStream& in);

}  // namespace fontconv
