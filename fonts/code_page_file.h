// DOS code-page font files.
//
// A .CPI file starts with a 23-byte header: 0xFF "FONT   " (FONT), 0xFF "FONT.NT"
// (FONT.NT) or 0x7F "DRFONT " (DRFONT); 8 reserved bytes, a pointer count and type, and
// at 0x13 the 32-bit offset of the font info header, which holds the number of code pages.
// The code-page entry headers follow it, each of 28 bytes: header size, offset of the next
// entry, device type (1: screen, 2: printer), device name, code page number, 6 reserved
// bytes, and the offset of the code page's info header (version, number of fonts, size of
// the font data). FONT.NT counts both offsets from the entry itself, the others from the
// start of the file. In FONT and FONT.NT each screen font is a 6-byte header (height,
// width, two aspect bytes, character count) and its bitmap. DRFONT keeps every glyph once
// per height in shared data that its longer file header points to (after the 23 bytes: the
// number of heights N, N heights, N 32-bit offsets); a code page there has its font headers
// and then one table of 16-bit glyph numbers, one per character, for all its heights.
//
// A single code page's entry header, its info header and its fonts, with nothing before
// them, is the form console fonts keep one code page in (the .cp files); its offsets are
// the ones of the file it was cut from and mean nothing.
#pragma once

#include <cstdint>
#include <span>

#include "fonts/font_reader.h"

namespace fonts {

bool is_cpi(std::span<const std::uint8_t> bytes);

// Whether the bytes are one code page's entry as the .cp files hold it: a screen entry
// whose fonts fit the file.
bool is_code_page_entry(std::span<const std::uint8_t> bytes);

// The 8x16 font of the code page asked for, else of 437, else of the file's only code page.
FontResult read_cpi(std::span<const std::uint8_t> bytes, std::optional<int> code_page);
FontResult read_code_page_entry(std::span<const std::uint8_t> bytes, std::optional<int> code_page);

}  // namespace fonts
