// Reading the font bitmap: the first 4096 bytes of a file or of standard input.
#pragma once

#include <cstdio>
#include <string>
#include <variant>

#include "fontconv/failure.h"
#include "fontconv/font_bitmap.h"

namespace fontconv {

// Reads the bitmap from the file `name`, opened for reading only, or from `standard_input`
// when the name is empty. Bytes after the first 4096 are not read; fewer is a failure.
std::variant<FontBitmap, Failure> read_font_bitmap(const std::string& name,
                                                   std::FILE* standard_input);

}  // namespace fontconv
