// The code page the colour text is read in, for everything that shows its characters as
// Unicode: the terminal's pages, the search, the filter, the plain text and the web page.
// The colour codes stay the bytes 0xA1 and 0xA2 whatever it is; an image draws bytes with
// the font's glyphs and needs none.
#pragma once

#include <array>
#include <optional>

#include "charset/glyph_table.h"
#include "viewer/errors/complaint.h"
#include "viewer/errors/result.h"

namespace viewer {

struct TextCodePage {
    std::array<char32_t, 256> characters;  // what each byte shows
    charset::GlyphTable glyphs;            // the same in UTF-8
};

// Code page 437, the text's unless another is named.
const TextCodePage& cp437_text();

// Code page `codepage` (437 unless given), or the complaint that the system knows no such
// code page.
Result<TextCodePage, Complaint> text_code_page(std::optional<int> codepage);

}  // namespace viewer
