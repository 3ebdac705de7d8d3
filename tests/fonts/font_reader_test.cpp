// The font reader on fonts made up in memory: every form of one font gives that font,
// a Unicode table chooses each byte's glyph by its character, and what holds no font is
// refused with its cause.
#include "fonts/font_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp437.h"
#include "font_files.h"
#include "fonts/pixel_array.h"

namespace fonts::testing {
namespace {

// Glyphs stored in the reverse order, with a PSF 2 table that names each one's character.
std::string reversed_psf2(const std::string& bitmap) {
    std::string glyphs;
    std::string table;
    for (int g = 0; g < 256; ++g) {
        const int b = 255 - g;
        glyphs += bitmap.substr(static_cast<std::size_t>(16 * b), 16);
        // A sequence after 0xFE names no single byte's glyph and must not count.
        table += utf8(charset::cp437_unicode[static_cast<std::size_t>(b)]) + "\xFE" + utf8(0x41) +
                 utf8(0x301) + "\xFF";
    }
    return psf2(glyphs, 256, 1, table);
}

TEST(FontReader, EveryFormOfOneFontGivesThatFont) {
    const std::string bits = varied_bitmap();
    const std::string psf = psf1(bits);
    const struct {
        const char* form;
        std::string bytes;
    } forms[] = {
        {"bitmap", bits},
        {"pixel array", pixel_array_of(bits)},
        {"PSF 1", psf},
        {"PSF 1, gzip", gzip(psf)},
        {"PSF 1, gzip of three members", gzip(psf.substr(0, 10)) + gzip(psf.substr(10, 3000)) +
                                             gzip(psf.substr(3010))},
        {"PSF 1, gzip with zeros after it", gzip(psf) + std::string(100, '\0')},
        {"PSF 2 in another order, with its table", reversed_psf2(bits)},
        {"PSF 2, gzip", gzip(reversed_psf2(bits))},
        {"PSF 2 without a table", psf2(bits, 256, 0, "")},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const FontReading reading = reading_of(f.bytes);
        EXPECT_TRUE(bitmap_of(reading.font) == bits);
        EXPECT_EQ(reading.missing_characters, 0u);
        EXPECT_FALSE(reading.unrecognised_size);
    }
    // And back: the pixel array of the font is the one made up here.
    const PixelArray pixels = fonts::pixel_array_of(reading_of(bits).font);
    EXPECT_TRUE(std::string(pixels.begin(), pixels.end()) == pixel_array_of(bits));
}

TEST(FontReader, ATableChoosesAmongMoreGlyphs) {
    std::string glyphs(512 * 16, '\0');
    glyphs[300 * 16] = '\x81';
    glyphs[400 * 16] = '\x42';
    std::string table;
    for (int g = 0; g < 512; ++g) {
        if (g == 300) table += "\x88\x25";  // U+2588, the full block
        if (g == 400) table += "\x88\x25";  // the same again: the first glyph keeps it
        table += "\xFF\xFF";
    }
    const FontReading reading = reading_of(psf1(glyphs + table, 0x03));
    EXPECT_EQ(reading.font.glyphs[0xDB][0], 0x81);
    EXPECT_EQ(reading.font.glyphs[0x41][0], 0);
    EXPECT_EQ(reading.missing_characters, 255u);
}

// A PSF 2 font of glyphs 0 to 2 drawn apart, whose table gives glyph 0 "A" and glyph 1
// `second` (none where empty), and glyph 2 `third`.
std::string three_glyph_font(const std::string& second, const std::string& third) {
    std::string glyphs(3 * 16, '\0');
    glyphs[0] = '\x01';
    glyphs[16] = '\x02';
    glyphs[32] = '\x03';
    return psf2(glyphs, 3, 1, "A\xFF" + second + "\xFF" + third + "\xFF");
}

TEST(FontReader, AMissingCharacterTakesAStandIn) {
    const struct {
        const char* what;
        std::string font;
        std::uint8_t stand_in;  // the first row of every missing byte's glyph
        std::size_t missing;
    } cases[] = {
        {"U+FFFD", three_glyph_font("?", utf8(0xFFFD)), 0x03, 254},
        {"a question mark without U+FFFD", three_glyph_font("?", "B"), 0x02, 253},
        {"a blank without either", three_glyph_font("B", "C"), 0x00, 253},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FontReading reading = reading_of(c.font);
        EXPECT_EQ(reading.font.glyphs['A'][0], 0x01);
        EXPECT_EQ(reading.font.glyphs[0x01][0], c.stand_in);
        EXPECT_EQ(reading.font.glyphs[0xFF][0], c.stand_in);
        EXPECT_EQ(reading.missing_characters, c.missing);
    }
}

// The bytes' code page chooses the characters looked for: 0x9B is "¢" in 437, "ø" in 850.
TEST(FontReader, TheCodePageAskedForChoosesTheCharacters) {
    std::string glyphs(3 * 16, '\0');
    glyphs[16] = '\x02';
    glyphs[32] = '\x03';
    const std::string font = psf2(glyphs, 3, 1, "A\xFF" + utf8(0xA2) + "\xFF" + utf8(0xF8) + "\xFF");
    // 850 has both characters, 437 lacks "ø".
    const struct {
        std::optional<int> code_page;
        std::uint8_t row;
        std::size_t missing;
    } cases[] = {{std::nullopt, 0x02, 254}, {437, 0x02, 254}, {850, 0x03, 253}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code_page.value_or(0));
        const FontReading reading = reading_of(font, {c.code_page});
        EXPECT_EQ(reading.font.glyphs[0x9B][0], c.row);
        EXPECT_EQ(reading.code_page, c.code_page.value_or(437));
        EXPECT_EQ(reading.missing_characters, c.missing);
    }
    // A code page known only from code-page files has no characters to look for; a font
    // without a table needs none.
    const FontResult unknown = read(font, {161});
    ASSERT_TRUE(std::holds_alternative<FontRefusal>(unknown));
    EXPECT_EQ(std::get<FontRefusal>(unknown).cause, Cause::unknown_code_page);
    EXPECT_EQ(std::get<FontRefusal>(unknown).found, 161u);
    EXPECT_TRUE(bitmap_of(reading_of(psf1(varied_bitmap()), {161}).font) == varied_bitmap());
}

// A table of 4 MB, almost all of it characters that no code page 437 byte wants, is read
// in one pass; its last entry still counts.
TEST(FontReader, AFourMegabyteTableIsReadWhole) {
    std::string glyphs(512 * 16, '\0');
    std::string table;
    const std::string unwanted = utf8(0x4E00);  // a CJK ideograph, three bytes
    for (int g = 0; g < 511; ++g) table += "\xFF";
    while (table.size() < (std::size_t{4} << 20)) table += unwanted;
    glyphs[511 * 16] = '\x7E';
    table += "A\xFF";
    const FontReading reading = reading_of(gzip(psf2(glyphs, 512, 1, table)));
    EXPECT_EQ(reading.font.glyphs['A'][0], 0x7E);
    EXPECT_EQ(reading.missing_characters, 255u);
}

TEST(FontReader, AnUnknownInputIsRefusedOrTakenAsItsFirstBitmap) {
    const std::string bits = varied_bitmap();
    const FontRequest converter{std::nullopt, UnknownInput::read_as_bitmap};
    const std::string longer = bits + "more";
    const FontResult refused = read(longer);
    ASSERT_TRUE(std::holds_alternative<FontRefusal>(refused));
    EXPECT_EQ(std::get<FontRefusal>(refused).cause, Cause::unknown_form);
    EXPECT_EQ(std::get<FontRefusal>(refused).found, 4100u);

    const FontReading taken = reading_of(longer, converter);
    EXPECT_TRUE(bitmap_of(taken.font) == bits);
    EXPECT_EQ(taken.unrecognised_size, 4100u);
    // The same through gzip: the size is what the data unpack to.
    EXPECT_EQ(reading_of(gzip(longer), converter).unrecognised_size, 4100u);

    const FontResult short_one = read(bits.substr(0, 4095), converter);
    ASSERT_TRUE(std::holds_alternative<FontRefusal>(short_one));
    EXPECT_EQ(std::get<FontRefusal>(short_one).cause, Cause::unknown_form);
    EXPECT_EQ(std::get<FontRefusal>(short_one).found, 4095u);
}

TEST(FontReader, BytesThatHoldNoFontAreRefusedWithTheirCause) {
    std::string not_binary = pixel_array_of(varied_bitmap());
    not_binary[100] = 2;
    const std::string packed = gzip(psf1(varied_bitmap()));
    std::string damaged = packed;
    damaged[10] = '\x07';  // the first block made one of the reserved type
    std::string wrong_check = packed;
    wrong_check[wrong_check.size() - 8] ^= 0x01;
    const std::string bits = varied_bitmap();
    const struct {
        const char* what;
        std::string bytes;
        Cause cause;
    } cases[] = {
        {"empty", "", Cause::unknown_form},
        {"a pixel array of other bytes", not_binary, Cause::unknown_form},
        {"PSF 1 of 8 x 14", psf1(std::string(256 * 14, '\0'), 0, 14), Cause::wrong_glyph_size},
        {"PSF 1 header cut short", "\x36\x04\x00", Cause::header_cut_off},
        {"PSF 1 cut short", psf1(std::string(4000, '\0')), Cause::glyphs_cut_off},
        {"PSF 1 of 512 glyphs cut short", psf1(bits, 0x01), Cause::glyphs_cut_off},
        {"PSF 2 of 9 x 16", psf2(bits, 256, 0, "", 9), Cause::wrong_glyph_size},
        {"PSF 2 cut short", psf2(bits, 300, 0, ""), Cause::glyphs_cut_off},
        {"PSF 2 of too many glyphs", psf2(bits, 0xFFFFFFFF, 0, ""), Cause::glyphs_cut_off},
        {"PSF 2 of 10 glyphs without a table", psf2(bits.substr(0, 160), 10, 0, ""),
         Cause::too_few_glyphs},
        {"PSF 2 of no glyphs with a table", psf2("", 0, 1, "\xFF"), Cause::too_few_glyphs},
        {"PSF 2 header of size 0", psf2(bits, 256, 0, "").replace(8, 4, little_endian(0)),
         Cause::psf2_header_size},
        {"PSF 2 of version 1", psf2(bits, 256, 0, "").replace(4, 4, little_endian(1)),
         Cause::psf2_version},
        {"PSF 2 of 32 bytes a glyph", psf2(bits, 256, 0, "").replace(20, 4, little_endian(32)),
         Cause::wrong_bytes_per_glyph},
        {"PSF 2 header cut short", std::string("\x72\xb5\x4a\x86\0\0", 6), Cause::header_cut_off},
        {"damaged gzip", damaged, Cause::gzip_damaged},
        {"gzip of a wrong checksum", wrong_check, Cause::gzip_check_failed},
        {"gzip cut short", packed.substr(0, 40), Cause::gzip_cut_off},
        {"gzip and then other bytes", packed + "x", Cause::gzip_trailing_data},
        {"gzip, zeros and then other bytes", packed + std::string(8, '\0') + "x",
         Cause::gzip_trailing_data},
        {"gzip that unpacks past the limit", gzip(std::string(largest_input + 1, '\0')),
         Cause::too_large},
        {"PSF larger than the limit", psf1(bits) + std::string(largest_input, '\0'),
         Cause::too_large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FontResult result = read(c.bytes);
        ASSERT_TRUE(std::holds_alternative<FontRefusal>(result));
        EXPECT_EQ(std::get<FontRefusal>(result).cause, c.cause);
    }
}

}  // namespace
}  // namespace fonts::testing
