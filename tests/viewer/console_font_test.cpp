#include "viewer/render/console_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "console/cp437.h"
#include "console/text_screen.h"
#include "console/video_palette.h"
#include "viewer/render/png_rendition.h"

namespace viewer {
namespace {

// A font whose glyphs all differ, made up here; glyphs 0x00 and 0x20 are both blank, as
// the table of a console font gives them one character.
std::string bitmap() {
    std::string bytes(4096, '\0');
    for (int b = 1; b < 256; ++b) {
        if (b == 0x20) continue;
        for (int r = 0; r < 16; ++r) bytes[16 * b + r] = static_cast<char>(b * 7 + r * 13 + (r << 4));
    }
    return bytes;
}

std::string pixel_array(const std::string& bitmap) {
    std::string bytes(32768, '\0');
    for (int c = 0; c < 256; ++c) {
        for (int x = 0; x < 8; ++x) {
            for (int r = 0; r < 16; ++r) {
                bytes[128 * c + 16 * x + r] = (bitmap[16 * c + r] >> (7 - x)) & 1;
            }
        }
    }
    return bytes;
}

std::string little_endian(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string psf1(const std::string& glyphs, std::uint8_t mode = 0, std::uint8_t height = 16) {
    return std::string("\x36\x04", 2) + static_cast<char>(mode) + static_cast<char>(height) + glyphs;
}

std::string psf2(const std::string& glyphs, std::uint32_t count, std::uint32_t flags,
                 const std::string& table, std::uint32_t width = 8) {
    return std::string("\x72\xb5\x4a\x86", 4) + little_endian(0) + little_endian(32) +
           little_endian(flags) + little_endian(count) + little_endian(16) + little_endian(16) +
           little_endian(width) + glyphs + table;
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string gzip(const std::string& bytes) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

ConsoleFont font_of(const std::string& bytes) {
    const FontReading reading = font_from_bytes(bytes);
    if (const auto* why = std::get_if<std::string>(&reading)) {
        ADD_FAILURE() << *why;
        return {};
    }
    return std::get<ConsoleFont>(reading);
}

// Glyphs stored in the reverse order, with a PSF 2 table that names each one's character.
std::string reversed_psf2(const std::string& bitmap) {
    std::string glyphs;
    std::string table;
    for (int g = 0; g < 256; ++g) {
        const int b = 255 - g;
        glyphs += bitmap.substr(static_cast<std::size_t>(16 * b), 16);
        // A sequence after 0xFE names no single byte's glyph and must not count.
        table += utf8(console::cp437_to_unicode(static_cast<std::uint8_t>(b))) + "\xFE" +
                 utf8(0x41) + utf8(0x301) + "\xFF";
    }
    return psf2(glyphs, 256, 1, table);
}

TEST(ConsoleFont, EveryFormOfOneFontGivesTheSameFontAndImage) {
    const std::string bits = bitmap();
    const ConsoleFont expected = font_of(bits);
    EXPECT_EQ(expected.glyphs[0x41][3], static_cast<std::uint8_t>(0x41 * 7 + 3 * 13 + 48));

    console::TextScreen screen;
    for (int b = 0; b < 256; ++b) {
        screen.place_cursor(1 + b / 80, 1 + b % 80);
        screen.write_text(std::string(1, static_cast<char>(b)));
    }
    const FilePalette palette;
    const ScreenImage image = screen_image(screen, palette, expected);

    const struct {
        const char* form;
        std::string bytes;
    } forms[] = {
        {"pixel array", pixel_array(bits)},
        {"PSF 1", psf1(bits)},
        {"PSF 1, gzip", gzip(psf1(bits))},
        {"PSF 2 in another order, with its table", reversed_psf2(bits)},
        {"PSF 2, gzip", gzip(reversed_psf2(bits))},
        {"PSF 2 without a table", psf2(bits, 256, 0, "")},
    };
    for (const auto& f : forms) {
        const ConsoleFont font = font_of(f.bytes);
        EXPECT_TRUE(font == expected) << f.form;
        EXPECT_TRUE(screen_image(screen, palette, font).rgb == image.rgb) << f.form;
    }
}

TEST(ConsoleFont, ATableChoosesAmongMoreGlyphs) {
    std::string glyphs(512 * 16, '\0');
    glyphs[300 * 16] = '\x81';
    std::string table;
    for (int g = 0; g < 512; ++g) {
        if (g == 300) table += "\x88\x25";  // U+2588, the full block
        table += "\xFF\xFF";
    }
    const ConsoleFont font = font_of(psf1(glyphs + table, 0x03));
    EXPECT_EQ(font.glyphs[0xDB][0], 0x81);
    EXPECT_EQ(font.glyphs[0x41][0], 0);
}

TEST(ConsoleFont, BytesThatHoldNoFont) {
    std::string not_binary = pixel_array(bitmap());
    not_binary[100] = 2;
    std::string damaged = gzip(psf1(bitmap()));
    damaged[damaged.size() / 2] ^= 0x55;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a byte short of a bitmap", std::string(4095, '\0')},
        {"a pixel array of other bytes", not_binary},
        {"PSF 1 of 8 x 14", psf1(std::string(256 * 14, '\0'), 0, 14)},
        {"PSF 1 cut short", psf1(std::string(4000, '\0'))},
        {"PSF 1 of 512 glyphs cut short", psf1(bitmap(), 0x01)},
        {"PSF 2 of 9 x 16", psf2(bitmap(), 256, 0, "", 9)},
        {"PSF 2 cut short", psf2(bitmap(), 300, 0, "")},
        {"PSF 2 of too many glyphs", psf2(bitmap(), 0xFFFFFFFF, 0, "")},
        {"PSF 2 header cut short", std::string("\x72\xb5\x4a\x86\0\0", 6)},
        {"damaged gzip", damaged},
        {"gzip cut short", gzip(psf1(bitmap())).substr(0, 40)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(std::holds_alternative<std::string>(font_from_bytes(c.bytes))) << c.what;
    }
}

}  // namespace
}  // namespace viewer
