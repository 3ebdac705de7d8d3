/*
 * Checks code page 437 both ways: single bytes to their UTF-8 glyphs, and UTF-8 texts back to
 * bytes, including characters without a glyph and malformed sequences.
 */
#include "console/cp437_text.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Cp437, GlyphsAcrossTheTable) {
    const struct {
        std::uint8_t byte;
        std::string_view utf8;
    } cases[] = {
        {0x00, " "},          {0x01, "\u263A"}, {0x09, "\u25CB"}, {0x0D, "\u266A"},
        {0x1A, "\u2192"},     {0x1F, "\u25BC"}, {0x41, "A"},      {0x7F, "\u2302"},
        {0x81, "\u00FC"},     {0xA1, "\u00ED"}, {0xA2, "\u00F3"}, {0xAE, "\u00AB"},
        {0xB3, "\u2502"},     {0xDB, "\u2588"}, {0xDC, "\u2584"}, {0xE1, "\u00DF"},
        {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_glyph_utf8(c.byte), c.utf8) << "byte " << int(c.byte);
    }
}

TEST(Cp437, SystemTextsTakeTheirGlyphsBytes) {
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: unsplit, \x9A would swallow the "be" of "bersicht".
    const struct {
        std::string_view utf8;
        std::string_view cp437;
    } cases[] = {
        {"brief.txt", "brief.txt"},
        {"\u00DCbersicht \u00E4\u00F6\u00DF", "\x9A" "bersicht \x84\x94\xE1"},
        {"\u2302\u263A", "\x7F\x01"},
        // No glyph for it, and a four-byte sequence: one "?" each.
        {"\u20AC \U0001F600", "? ?"},
        // Bytes that are no UTF-8 stay as they are, taken as code page 437 already.
        {"\x81" "ber", "\x81" "ber"},
        {"a\xC3", "a\xC3"},
        {"\xE2\x82", "\xE2\x82"},
        {"\xC0\xAF", "\xC0\xAF"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // PrintToString escapes unprintable bytes, so a failing case with broken UTF-8 can still
        // be read in the log.
        EXPECT_EQ(cp437_from_utf8(c.utf8), c.cp437) << testing::PrintToString(std::string(c.utf8));
    }
}

}  // namespace
}  // namespace console
