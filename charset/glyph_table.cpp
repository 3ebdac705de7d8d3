/*
 * Packs characters into fixed eight-byte UTF-8 forms that can be looked up by byte. Building a
 * table encodes each of 256 characters into a small buffer and passes it through glyph_form, which
 * callers may also use for texts of their own. The table for code page 437 is built once and then
 * shared by reference.
 */
#include "charset/glyph_table.h"

#include <algorithm>
#include <cassert>

#include "charset/cp437.h"

namespace charset {

namespace {

// The UTF-8 bytes of `code`, a Unicode scalar value.
GlyphForm encoded(char32_t code) {
    char bytes[4];
    std::size_t size = 0;
    if (code < 0x80) {
        bytes[size++] = static_cast<char>(code);
    } else if (code < 0x800) {
        bytes[size++] = static_cast<char>(0xC0 | code >> 6);
        bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Shifts bind tighter than |, so no parentheses are needed. U+2588 becomes E2 96 88.
        bytes[size++] = static_cast<char>(0xE0 | code >> 12);
        bytes[size++] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes[size++] = static_cast<char>(0xF0 | code >> 18);
        bytes[size++] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return glyph_form({bytes, size});
}

}  // namespace

GlyphForm glyph_form(std::string_view text) {
    assert(text.size() <= GlyphForm::most);
    GlyphForm form;
    // The copy stops before the last byte, because that one holds the count.
    const std::size_t size = std::min(text.size(), GlyphForm::most);
    std::copy_n(text.begin(), size, form.bytes);
    form.bytes[GlyphForm::most] = static_cast<char>(size);
    return form;
}

GlyphTable glyph_table(const std::array<char32_t, 256>& characters) {
    GlyphTable table;
    for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = encoded(characters[byte]);
    return table;
}

const GlyphTable& cp437_glyphs() {
    static const GlyphTable table = glyph_table(cp437_unicode);
    return table;
}

}  // namespace charset
