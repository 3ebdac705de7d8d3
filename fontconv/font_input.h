// Reading the font: from a file or standard input, decompressed first when it is gzip data,
// then taken as one of the forms of font_formats.h.
#pragma once

#include <cstdio>
#include <string>
#include <variant>

#include "fontconv/failure.h"
#include "fontconv/font_bitmap.h"

namespace fontconv {

// Reads the font from the file `name`, opened for reading only, or from `standard_input`
// when the name is empty. Nothing past the 256 glyphs of an uncompressed input is read; a
// compressed one is read to its end, where its checksum is. A terminal is refused: nobody
// types a font.
std::variant<FontBitmap, Failure> read_font_bitmap(const std::string& name,
                                                   std::FILE* standard_input);

}  // namespace fontconv
