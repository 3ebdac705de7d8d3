// Code page 437 glyphs as Unicode for the terminal: the table itself (charset/cp437.h) is
// shared with the font reader, which looks fonts' characters up by it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

char32_t cp437_to_unicode(std::uint8_t byte);

// The glyph of `byte` encoded as UTF-8 (1 to 3 bytes).
std::string_view cp437_glyph_utf8(std::uint8_t byte);

// Appends the UTF-8 glyphs of every byte of `text`.
void append_cp437_as_utf8(std::string_view text, std::string& out);

// A text from the system (a file name) in code page 437, for showing among the viewer's
// own texts: ASCII as it is, every other character that has a glyph as that glyph's byte,
// one without as "?". A byte that starts no valid UTF-8 sequence is taken as a code page
// 437 byte already.
std::string cp437_from_utf8(std::string_view text);

}  // namespace console
