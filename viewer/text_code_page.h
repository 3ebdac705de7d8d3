// The code page the colour text is read in, for everything that shows its characters as
// Unicode: the terminal's pages, the filter, the plain text and the web page. The colour
// codes stay the bytes 0xA1 and 0xA2 whatever it is; an image draws bytes with the font's
// glyphs and needs none.
#pragma once

#include <optional>

#include "charset/glyph_table.h"
#include "viewer/errors/complaint.h"
#include "viewer/errors/result.h"

namespace viewer {

// The UTF-8 forms of the characters of code page `codepage` (437 unless given), or the
// complaint that the system knows no such code page.
Result<charset::GlyphTable, Complaint> text_glyphs(std::optional<int> codepage);

}  // namespace viewer
