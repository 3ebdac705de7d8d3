// The bytes written for each byte of a text, ready to be copied: one table of 256 forms in
// UTF-8, handed as a value to whatever shows text as Unicode, so that the text of another
// code page needs another table and no other change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace charset {

// One byte's form: up to seven bytes, and their count in the eighth, so that a form is
// copied as one word.
struct GlyphForm {
    static constexpr std::size_t most = 7;

    char bytes[most + 1] = {};

    std::size_t size() const { return static_cast<std::uint8_t>(bytes[most]); }
    std::string_view text() const { return {bytes, size()}; }
};
static_assert(sizeof(GlyphForm) == 8);

using GlyphTable = std::array<GlyphForm, 256>;

// The form of `text`, at most GlyphForm::most bytes.
GlyphForm glyph_form(std::string_view text);

// Each character of `characters` in UTF-8 (1 to 4 bytes).
GlyphTable glyph_table(const std::array<char32_t, 256>& characters);

// Code page 437's glyphs in UTF-8.
const GlyphTable& cp437_glyphs();

}  // namespace charset
