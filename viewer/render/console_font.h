// The 8x16 font that draws the screen as an image, indexed by code page 437 byte, read by
// the font reader that fontconv shares (fonts/font_reader.h names the forms) and judged as
// it judges, except that an input of none of the forms is refused. Here its causes become
// the viewer's error reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fonts/font.h"
#include "fonts/font_reader.h"
#include "viewer/errors/result.h"

namespace viewer {

inline constexpr int glyph_width = static_cast<int>(fonts::glyph_width);
inline constexpr int glyph_height = static_cast<int>(fonts::glyph_height);

using ConsoleFont = fonts::Font;

struct LoadedFont {
    ConsoleFont font;
    // Bytes whose character the font lacks, for the warning, and their code page.
    std::size_t missing_characters = 0;
    int code_page = fonts::default_code_page;
};

// Why the reader refused a font, as one code page 437 text for the error report.
std::string font_refusal_text(const fonts::FontRefusal& refusal);

// Reads the font file `path`; `code_page` picks the font of a code-page file.
Result<LoadedFont> load_font(const std::string& path, std::optional<int> code_page = std::nullopt);

// The font in the bytes of a font file, at most fonts::largest_input + 1 of them; a
// refusal's report names `location` ("in Schrift PATH").
Result<LoadedFont> font_in_bytes(std::span<const std::uint8_t> bytes, const std::string& location,
                                 std::optional<int> code_page = std::nullopt);

// The warning line (code page 437, no line end) for a font of `path` that lacks `missing`
// characters of `code_page`.
std::string missing_characters_warning(const std::string& path, std::size_t missing,
                                       int code_page = fonts::default_code_page);

// The system's own console font of 8 x 16: the first of system_font_candidates that holds
// a font of that size.
std::optional<std::string> find_system_font();

}  // namespace viewer
