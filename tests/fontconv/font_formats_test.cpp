// The forms a font comes in, read from memory as the converter asks the font reader: where
// the glyphs are, and which fonts are refused with which cause in the converter's words.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "fontconv/font_input.h"
#include "fontconv_run.h"
#include "fonts/font_reader.h"

namespace fontconv::testing {
namespace {

// Views the string's bytes in place, without copying them. No code page is asked for, and bytes
// that match no known form are to be read as a bare bitmap, so even an empty string is measured
// against the 4096 bytes of a bitmap.
fonts::FontResult read_as_fontconv(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return fonts::read_font(std::span(data, bytes.size()),
                            {std::nullopt, fonts::UnknownInput::read_as_bitmap});
}

// Low byte first, whatever the byte order of the machine: 48 becomes 30 00 00 00.
std::string word(std::uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

// The defaults give a valid header for 256 glyphs of 8 x 16, so that a case names only what it
// changes. Designated initializers must follow the order of declaration.
struct Psf2 {
    std::uint32_t version = 0;
    // Where the glyphs begin. The magic and the seven numbers fill 4 + 7 * 4 = 32 bytes, the least
    // it can be.
    std::uint32_t header_size = 32;
    std::uint32_t flags = 0;
    std::uint32_t glyph_count = 256;
    // Bytes per glyph: the height times the whole bytes a row needs. 16 rows of 8 pixels take 16
    // bytes, 16 rows of 9 pixels take 32.
    std::uint32_t glyph_size = 16;
    std::uint32_t height = 16;
    std::uint32_t width = 8;
};

std::string psf2_header(const Psf2& h) {
    std::string header = "\x72\xB5\x4A\x86";
    // The order is that of the file format; a changed order would put the values into each other's
    // fields.
    for (const std::uint32_t value : {h.version, h.header_size, h.flags, h.glyph_count,
                                      h.glyph_size, h.height, h.width}) {
        header += word(value);
    }
    // Filler stands in for the added header bytes: a size of 48 adds 16 of them. The test keeps 16
    // - 32 from wrapping round, so a size of 16 is only claimed and the header still has 32 bytes.
    // A huge size would really be allocated here, which is why such cases patch bytes 8 to 11
    // instead.
    return header + std::string(h.header_size > 32 ? h.header_size - 32 : 0, '\xEE');
}

// The whole header is four bytes. The height is also the number of bytes per glyph, as the width
// is fixed at 8.
std::string psf1_header(unsigned mode, unsigned height) {
    return std::string("\x36\x04", 2) + static_cast<char>(mode) + static_cast<char>(height);
}

// Only for a font that was read: on a refusal std::get throws, so callers check the variant first.
std::string bitmap_of(const fonts::FontResult& font) {
    std::string bitmap;
    for (const auto& rows : std::get<fonts::FontReading>(font).font.glyphs) {
        bitmap.append(rows.begin(), rows.end());
    }
    return bitmap;
}

// Bytes that only resemble a magic must stay part of the bitmap, and behind a real header the
// glyphs must be found at its end.
TEST(FontFormats, GlyphTableFound) {
    const std::string glyphs = varied_font(4096);
    // The generator starts from a fixed state, so the longer font begins with the same 4096 bytes
    // as `glyphs`, and this is the 700 bytes after them. The case of 299 glyphs takes 688 of
    // these, for (299 - 256) * 16.
    const std::string more = varied_font(4096 + 700).substr(4096);
    const struct {
        const char* what;
        std::string bytes;
        // The 256 glyphs expected, 16 bytes each, without header or surplus glyphs.
        std::string bitmap;
    } cases[] = {
        {"bare bitmap", glyphs, glyphs},
        {"bare bitmap, what follows ignored", glyphs + more, glyphs},
        {"bare bitmap that starts like PSF 2", "\x72\xB5\x4A\x87" + glyphs.substr(4),
         "\x72\xB5\x4A\x87" + glyphs.substr(4)},
        {"bare bitmap that starts with half the PSF 2 magic", "\x72\xB5" + glyphs.substr(2),
         "\x72\xB5" + glyphs.substr(2)},
        {"bare bitmap that starts like PSF 1", "\x36\x05" + glyphs.substr(2),
         "\x36\x05" + glyphs.substr(2)},
        {"PSF 1, 256 glyphs", psf1_header(0, 16) + glyphs, glyphs},
        {"PSF 1, 512 glyphs", psf1_header(1, 16) + glyphs + glyphs, glyphs},
        {"PSF 2", psf2_header({}) + glyphs, glyphs},
        {"PSF 2 with a longer header and 299 glyphs",
         psf2_header({.header_size = 48, .glyph_count = 299}) + glyphs + more.substr(0, 688),
         glyphs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto font = read_as_fontconv(c.bytes);
        // Must be fatal, as bitmap_of would throw on a refusal. The message is evaluated only on
        // failure, when the variant does hold a refusal.
        ASSERT_TRUE(std::holds_alternative<fonts::FontReading>(font))
            << refusal_cause(std::get<fonts::FontRefusal>(font));
        // Compared as a truth value, so that a failure does not print 4096 binary bytes twice.
        EXPECT_TRUE(bitmap_of(font) == c.bitmap);
    }
}

// One code page's entry alone, as the .cp files keep it, with one font of 8 x `height`.
std::string code_page_entry(unsigned code_page, unsigned height) {
    // The low two bytes of the little-endian word: 850 is 0x0352 and gives 52 03.
    const auto half = [](std::uint32_t value) { return word(value).substr(0, 2); };
    // Six bytes of font header (height, width 8, two zeros, 256 characters), then the rows. With a
    // height of 14 that makes 6 + 3584 = 3590 bytes, which still fits the 16-bit length written
    // below.
    const std::string font = std::string(1, static_cast<char>(height)) + "\x08" +
                             std::string(2, '\0') + half(256) + varied_font(256 * height);
    // The entry header adds up to the 28 it states: 2 + 4 + 2 + 8 + 2 + 6 + 4. Three 16-bit
    // numbers follow as the info header, the last being the length of the font data.
    return half(28) + word(0) + half(1) + "EGA     " + half(code_page) + std::string(6, '\0') +
           word(0) + half(1) + half(1) + half(static_cast<std::uint32_t>(font.size())) + font;
}

// The numbers in the causes follow from the bytes built here. A header of 32 with 4096 bytes of
// glyphs gives the 4128 found; 0xFFFFFFFF glyphs of 16 bytes give 68719476720, which needs more
// than 32 bits. The cut code-page file has 8 + 8 + 3 + 4 = 23 bytes and points to offset 23, where
// two more are wanted, hence 25.
TEST(FontFormats, RefusedWithTheirCause) {
    const std::string glyphs = varied_font(4096);
    const struct {
        const char* what;
        std::string bytes;
        // Compared in full, so a change to the converter's wording must be made here too.
        std::string cause;
    } cases[] = {
        {"PSF 1, 8 x 14", psf1_header(2, 14) + varied_font(512 * 14),
         "PSF-1-Zeichensatz mit Zeichen zu 8 x 14 Punkten; lesbar sind nur 8 x 16"},
        {"PSF 1, 8 x 8", psf1_header(0, 8) + varied_font(256 * 8),
         "PSF-1-Zeichensatz mit Zeichen zu 8 x 8 Punkten; lesbar sind nur 8 x 16"},
        {"PSF 2, 8 x 12", psf2_header({.glyph_size = 12, .height = 12}) + glyphs,
         "PSF-2-Zeichensatz mit Zeichen zu 8 x 12 Punkten; lesbar sind nur 8 x 16"},
        {"PSF 2, 9 x 16", psf2_header({.glyph_size = 32, .width = 9}) + glyphs + glyphs,
         "PSF-2-Zeichensatz mit Zeichen zu 9 x 16 Punkten; lesbar sind nur 8 x 16"},
        {"PSF 2, glyph size that does not fit 8 x 16", psf2_header({.glyph_size = 32}) + glyphs,
         "PSF-2-Kopf: 32 Bytes je Zeichen passen nicht zu 8 x 16 Punkten"},
        {"PSF 2 with 128 glyphs", psf2_header({.glyph_count = 128}) + glyphs.substr(0, 2048),
         "PSF-2-Zeichensatz mit nur 128 Zeichen; gebraucht werden 256"},
        {"PSF 2, version 1", psf2_header({.version = 1}) + glyphs, "PSF-2-Version 1 unbekannt"},
        {"PSF 2 header size below the header", psf2_header({.header_size = 16}) + glyphs,
         "PSF-2-Kopf: Kopfgröße 16 kleiner als 32"},
        {"PSF 2 header size past the end", psf2_header({}).substr(0, 8) + word(100000) +
                                               psf2_header({}).substr(12) + glyphs,
         "PSF-2-Kopf: nur 4128 von 100000 Bytes"},
        {"PSF 2 header size beyond any font",
         psf2_header({}).substr(0, 8) + word(0xFFFFFFFF) + psf2_header({}).substr(12) + glyphs,
         "PSF-2-Kopf: nur 4128 von 4294967295 Bytes"},
        {"PSF 2 that claims more glyphs than it has",
         psf2_header({.glyph_count = 0xFFFFFFFF}) + glyphs,
         "PSF-Zeichentabelle: nur 4096 von 68719476720 Bytes"},
        {"PSF 1 of 512 glyphs that holds 256", psf1_header(1, 16) + glyphs,
         "PSF-Zeichentabelle: nur 4096 von 8192 Bytes"},
        {"PSF 1, glyph table cut short", psf1_header(0, 16) + glyphs.substr(0, 100),
         "PSF-Zeichentabelle: nur 100 von 4096 Bytes"},
        {"PSF 2, glyph table cut short", psf2_header({}) + glyphs.substr(0, 4095),
         "PSF-Zeichentabelle: nur 4095 von 4096 Bytes"},
        {"PSF 1 header cut short", std::string("\x36\x04\x00", 3), "PSF-1-Kopf: nur 3 von 4 Bytes"},
        {"PSF 2 header cut short", psf2_header({}).substr(0, 20),
         "PSF-2-Kopf: nur 20 von 32 Bytes"},
        {"bare bitmap cut short after a part of a magic", "\x72\xB5\x4A",
         "nur 3 von 4096 Bytes"},
        {"nothing at all", "", "nur 0 von 4096 Bytes"},
        {"code-page file cut short after its header",
         std::string("\xFF" "FONT   ", 8) + std::string(8, '\0') +
             std::string("\x01\x00\x01", 3) + word(23),
         "Codepage-Datei: nur 23 von 25 Bytes"},
        {"code page without a font of 8 x 16", code_page_entry(850, 14),
         "keine 8x16-Schrift der Codepage 850; die Datei enthält 850 (8x14)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto font = read_as_fontconv(c.bytes);
        // Fatal, because taking the refusal out of a successful reading would throw.
        ASSERT_TRUE(std::holds_alternative<fonts::FontRefusal>(font));
        EXPECT_EQ(refusal_cause(std::get<fonts::FontRefusal>(font)), c.cause);
    }
}

}  // namespace
}  // namespace fontconv::testing
