// The console fonts the system ships (/usr/share/consolefonts, gzip-compressed PSF),
// converted by the real program and checked against the glyphs decoded here on their own,
// with zlib's file reader and the PSF 1 header read by hand.
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>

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

// The first 256 glyphs of a PSF 1 font of 8 x 16: magic 0x36 0x04, mode, height 16.
std::string psf1_glyphs(const std::string& font) {
    EXPECT_GE(font.size(), 4u + 4096u);
    EXPECT_EQ(font.substr(0, 2), "\x36\x04");
    EXPECT_EQ(byte_at(font, 3), 16u);
    return font.substr(4, 4096);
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
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        EXPECT_TRUE(read_bytes(path("out.bin")) == expected_pixels(psf1_glyphs(unpacked(file))));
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
