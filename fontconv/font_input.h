// Reading the font: the whole input, from a file or standard input, handed to the font
// reader, and its causes and warnings worded as the converter's messages.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fontconv/failure.h"
#include "fonts/font.h"
#include "fonts/font_reader.h"

namespace fontconv {

struct ReadFont {
    fonts::Font font;
    // Lines for standard error that tell of a font read with doubts, without the program's
    // prefix; the conversion goes on.
    std::vector<std::string> warnings;
};

// Reads the font from the file `name`, opened for reading only, or from `standard_input`
// when the name is empty; `code_page` picks a code page from a code-page file. A terminal is
// refused: nobody types a font.
std::variant<ReadFont, Failure> read_font_file(const std::string& name, std::FILE* standard_input,
                                               std::optional<int> code_page);

// Why the reader refused the bytes, in the converter's words: the cause alone.
std::string refusal_cause(const fonts::FontRefusal& refusal);

// The warnings that a reading of the file `name` calls for, in the same words.
std::vector<std::string> reading_warnings(const fonts::FontReading& reading,
                                          const std::string& name);

}  // namespace fontconv
