// The console fonts the system ships (/usr/share/consolefonts, gzip-compressed PSF),
// converted by the real program and checked against the glyphs decoded here on their own,
// with zlib's file reader and the PSF 1 header and Unicode table read by hand.
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "charset/cp437.h"

#include "fontconv_run.h"

namespace fontconv::testing {
namespace {

const std::filesystem::path font_folder = "/usr/share/consolefonts";

std::string unpacked(const std::filesystem::path& file) {
    gzFile in = gzopen(file.c_str(), "rb");
    std::string bytes;
    if (in == nullptr) {
        return bytes;
    }
    char buffer[8192];
    int got = 0;
    while ((got = gzread(in, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    gzclose(in);
    return bytes;
}

// The characters that glyph `glyph` draws, by the 16-bit table after the glyphs: each
// entry ends with 0xFFFF, and sequences after 0xFFFE are no single character.
bool table_gives(const std::string& table, std::size_t glyph, char32_t character) {
    std::size_t entry = 0;
    bool sequences = false;
    for (std::size_t at = 0; at + 1 < table.size(); at += 2) {
        const char32_t unit = byte_at(table, at) | byte_at(table, at + 1) << 8;
        if (unit == 0xFFFF) {
            ++entry;
            sequences = false;
        } else if (unit == 0xFFFE) {
            sequences = true;
        } else if (entry == glyph && !sequences && unit == character) {
            return true;
        }
    }
    return false;
}

struct Psf1Font {
    std::string bitmap;         // the glyph of each code page 437 byte
    std::size_t missing = 0;    // bytes whose character no glyph draws
};

// The glyphs of a PSF 1 font of 8 x 16 (magic 0x36 0x04, mode, height 16) for each code
// page 437 byte: by position, or through the table where mode bit 0x02 says there is one.
Psf1Font psf1_glyphs(const std::string& font) {
    EXPECT_GE(font.size(), 4u + 4096u);
    EXPECT_EQ(font.substr(0, 2), "\x36\x04");
    EXPECT_EQ(byte_at(font, 3), 16u);
    const std::size_t count = (byte_at(font, 2) & 1) ? 512 : 256;
    if ((byte_at(font, 2) & 2) == 0) return {font.substr(4, 4096), 0};
    const std::string table = font.substr(4 + 16 * count);
    Psf1Font mapped{std::string(4096, '\0'), 0};
    const auto first_glyph_of = [&](char32_t character) {
        std::size_t glyph = 0;
        while (glyph < count && !table_gives(table, glyph, character)) ++glyph;
        return glyph;
    };
    for (std::size_t b = 0; b < 256; ++b) {
        std::size_t glyph = first_glyph_of(charset::cp437_unicode[b]);
        if (glyph == count) {
            ++mapped.missing;
            glyph = first_glyph_of(0xFFFD);
            if (glyph == count) glyph = first_glyph_of(U'?');
            if (glyph == count) continue;
        }
        mapped.bitmap.replace(16 * b, 16, font.substr(4 + 16 * glyph, 16));
    }
    return mapped;
}

using SystemFonts = ScratchFolder;

TEST_F(SystemFonts, EightBySixteenConvertToTheirGlyphs) {
    // Modes 0 (256 glyphs), 2 (a Unicode table after them) and 3 (512 glyphs and the table).
    const char* const fonts[] = {"default8x16.psf.gz", "cp850-8x16.psf.gz", "lat1-16.psf.gz",
                                 "Goha-16.psf.gz", "iso01.f16.psf.gz"};
    int converted = 0;
    for (const char* font : fonts) {
        SCOPED_TRACE(font);
        const std::filesystem::path file = font_folder / font;
        if (::access(file.c_str(), R_OK) != 0) {
            continue;
        }
        const RunResult result = run("", "", "'" + file.string() + "' out.bin");
        const Psf1Font expected = psf1_glyphs(unpacked(file));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors,
                  expected.missing == 0
                      ? ""
                      : "fontconv: Eingabedatei \"" + file.string() + "\": " +
                            std::to_string(expected.missing) +
                            " Zeichen von Codepage 437 fehlen in der Schrift\n");
        EXPECT_TRUE(same_pixels(read_bytes(path("out.bin")), expected_pixels(expected.bitmap)));
        ++converted;
    }
    if (converted == 0) {
        GTEST_SKIP() << "no console fonts in " << font_folder;
    }
}

TEST_F(SystemFonts, OtherSizesRefused) {
    const struct {
        const char* font;
        const char* cause;
    } cases[] = {
        {"default8x9.psf.gz", "PSF-1-Zeichensatz mit Zeichen zu 8 x 9 Punkten"},
        {"lat1-12.psf.gz", "PSF-2-Zeichensatz mit Zeichen zu 8 x 12 Punkten"},
    };
    int tried = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const std::filesystem::path file = font_folder / c.font;
        if (::access(file.c_str(), R_OK) != 0) {
            continue;
        }
        const RunResult result = run("", "", "'" + file.string() + "' out.bin");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, "fontconv: Eingabedatei \"" + file.string() + "\": " +
                                     c.cause + "; lesbar sind nur 8 x 16\n");
        EXPECT_EQ(listing(), "");
        ++tried;
    }
    if (tried == 0) {
        GTEST_SKIP() << "no console fonts in " << font_folder;
    }
}

}  // namespace
}  // namespace fontconv::testing
