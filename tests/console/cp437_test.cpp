/*
 * Checks a sample of code page 437 bytes, from the control range through letters and blocks to
 * 0xFF, against the UTF-8 glyph expected for each.
 */
#include "console/cp437.h"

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
        // The cast makes a failure print the byte as a number, not as a character.
        EXPECT_EQ(cp437_glyph_utf8(c.byte), c.utf8) << "byte " << int(c.byte);
    }
}

}  // namespace
}  // namespace console
