/*
 * Converts between code page 437 bytes and Unicode in both directions. Towards Unicode a byte
 * indexes a ready table; the way back decodes one character at a time and searches the same
 * characters for its byte, so it costs up to a full scan for each character outside ASCII.
 */
#include "console/cp437_text.h"

#include <array>

#include "charset/cp437.h"
#include "charset/glyph_table.h"
#include "charset/utf8.h"

namespace console {

namespace {

constexpr const std::array<char32_t, 256>& unicode_of = charset::cp437_unicode;

// The byte whose glyph is `code`, ASCII first; "?" when none is.
char cp437_byte_of(char32_t code) {
    if (code < 0x80) return static_cast<char>(code);
    for (std::size_t byte = 0x80; byte < unicode_of.size(); ++byte) {
        if (unicode_of[byte] == code) return static_cast<char>(byte);
    }
    // Graphic forms shown for control bytes lie outside ASCII, so the first test has not caught
    // them: U+263A gives byte 1.
    for (std::size_t byte = 1; byte < 0x20; ++byte) {
        if (unicode_of[byte] == code) return static_cast<char>(byte);
    }
    return code == unicode_of[0x7F] ? '\x7F' : '?';
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) { return unicode_of[byte]; }

std::string_view cp437_glyph_utf8(std::uint8_t byte) {
    return charset::cp437_glyphs()[byte].text();
}

void append_cp437_as_utf8(std::string_view text, std::string& out) {
    for (unsigned char byte : text) out += cp437_glyph_utf8(byte);
}

std::string cp437_from_utf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const charset::Utf8Character decoded = charset::decode_utf8(text);
        if (decoded.length == 0) {
            // Dropping just this byte keeps the loop moving, since a length of 0 would never
            // shorten the text.
            out += text.front();
            text.remove_prefix(1);
            continue;
        }
        out += cp437_byte_of(decoded.code);
        text.remove_prefix(decoded.length);
    }
    return out;
}

}  // namespace console
