// The viewer's side of the font reader: font files read from disk, the reader's causes as
// error reports, the one difference from fontconv (an input of no known form is refused),
// and the same glyphs as fontconv gives for the system's console fonts.
#include "viewer/render/console_font.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/text_screen.h"
#include "console/video_palette.h"
#include "tests/fonts/font_files.h"
#include "viewer/render/png_rendition.h"

namespace viewer {
namespace {

using fonts::testing::gzip;
using fonts::testing::psf1;

// A font whose glyphs all differ; 0x00 and 0x20 are both blank.
std::string bitmap() { return fonts::testing::varied_bitmap(); }

std::string pixel_array(const std::string& bitmap) { return fonts::testing::pixel_array_of(bitmap); }

// Gives each test a new folder of its own under /tmp and removes it with all its files afterwards.
class FontFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be an array that can be
        // changed, not a pointer to a literal.
        char pattern[] = "/tmp/ctview-fonts.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string path = (folder_ / name).string();
        // The unnamed stream is closed at the end of this statement, so the bytes are on their way
        // to the file before a caller loads it. Binary mode keeps them as they are.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Only forms the name and creates nothing; used for a file that must be missing and for one
    // that fontconv is to write.
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

private:
    std::filesystem::path folder_;
};

// Reports a refusal with its number and location, then returns an empty font so that the caller
// can go on; ASSERT could not be used in a function that returns a value.
LoadedFont loaded(const Result<LoadedFont>& result) {
    if (!result) {
        ADD_FAILURE() << "Error " << result.failure().number << " " << result.failure().location;
        return {};
    }
    return *result;
}

// The bare bitmap gives the reference font and image; the pixel array and the packed PSF must
// match it both as glyphs and as drawn pixels.
TEST_F(FontFiles, EveryFormOfOneFontDrawsTheSameImage) {
    const std::string bits = bitmap();
    console::TextScreen screen;
    for (int b = 0; b < 256; ++b) {
        // Lays the 256 bytes out in rows of 80, counted from 1: byte 80 starts row 2, and byte 255
        // lands in row 4, column 16.
        screen.place_cursor(1 + b / 80, 1 + b % 80);
        screen.write_text(std::string(1, static_cast<char>(b)));
    }
    const FilePalette palette;
    const ConsoleFont expected = loaded(load_font(file("font.bin", bits))).font;
    const ScreenImage image = screen_image(screen, palette, expected);
    for (const auto& [name, bytes] : {std::pair{"font.pix", pixel_array(bits)},
                                      std::pair{"font.psf.gz", gzip(psf1(bits))}}) {
        SCOPED_TRACE(name);
        const ConsoleFont font = loaded(load_font(file(name, bytes))).font;
        EXPECT_TRUE(font == expected);
        EXPECT_TRUE(screen_image(screen, palette, font).rgb == image.rgb);
    }
}

TEST_F(FontFiles, RefusedWithAnErrorReport) {
    const std::string bits = bitmap();
    // The sizes sit just beside what is accepted: a bitmap is 256 * 16 = 4096 bytes, so substr(1)
    // leaves 4095, and (16u << 20) + 1 is one byte more than 16 MiB. The code-page file has 8 + 8
    // + 7 = 23 bytes, the number its message gives.
    const struct {
        const char* what;
        std::string bytes;
        std::string cause;
    } cases[] = {
        // fontconv takes its first 4096 bytes; the viewer wants a font.
        {"a bitmap with more after it", bits + "more", "keine 8x16-Schrift"},
        {"a byte short of a bitmap", bits.substr(1), "keine 8x16-Schrift"},
        {"PSF 1 of 8 x 14", psf1(std::string(256 * 14, '\0'), 0, 14),
         "PSF mit Zeichen zu 8x14 statt 8x16"},
        {"PSF 1 cut short", psf1(bits.substr(0, 4000)), "PSF abgeschnitten (4000 von 4096 Bytes)"},
        {"gzip that unpacks to more than any font", gzip(std::string((16u << 20) + 1, '\0')),
         "zu gro\xE1 f\x81r eine Schrift (mehr als 16 MiB)"},
        {"gzip cut short", gzip(psf1(bits)).substr(0, 40), "gzip-Daten abgeschnitten"},
        {"a code-page file cut short after its header",
         std::string("\xFF" "FONT   ", 8) + std::string(8, '\0') +
             std::string("\x01\x00\x01\x17\x00\x00\x00", 7),
         "Codepage-Datei abgeschnitten (23 von 25 Bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row writes over the same file, since opening the stream empties it first.
        const std::string font = file("font", c.bytes);
        const auto result = load_font(font);
        // Has to stop the test, because the next lines read failure(), which only a refusal has.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().number, error_no_font);
        EXPECT_EQ(result.failure().location, "in Schrift " + font + ": " + c.cause);
    }
    // A file that is not there has its own error number, apart from one that holds no usable font.
    const auto missing = load_font(path("missing.psf"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().number, error_file_not_found);
}

// The refusal is filled in by hand, so the wording is tested without a font file. Code page 852 is
// held without any size and must be shown as having no screen font, not as an empty list.
TEST(FontRefusalText, ACodePageFileListsWhatItHolds) {
    fonts::FontRefusal refusal;
    refusal.cause = fonts::Cause::no_code_page_font;
    refusal.held = {{850, {{8, 16}, {8, 14}}}, {852, {}}};
    EXPECT_EQ(font_refusal_text(refusal),
              "mehrere Codepages, keine davon 437; die Datei enth\x84lt 850 (8x16, 8x14), 852 "
              "(keine Bildschirmschrift)");
    // Asking for a code page changes only the opening of the message; the list of what the file
    // holds stays the same.
    refusal.asked_code_page = 437;
    EXPECT_EQ(font_refusal_text(refusal),
              "keine 8x16-Schrift der Codepage 437; die Datei enth\x84lt 850 (8x16, 8x14), 852 "
              "(keine Bildschirmschrift)");
}

// The console fonts of the system, one of them in code page 437 order, two in others,
// through fontconv's pixel array and read directly: the same glyph for every byte.
TEST_F(FontFiles, FontconvAndTheViewerGiveTheSameGlyphs) {
#ifndef FONTCONV_BINARY
    GTEST_SKIP() << "fontconv is not built";
#else
    const char* const names[] = {"Lat2-Terminus16.psf.gz", "Uni2-VGA16.psf.gz",
                                 "default8x16.psf.gz"};
    int compared = 0;
    for (const char* name : names) {
        const std::string font = std::string("/usr/share/consolefonts/") + name;
        // Systems differ in the fonts they install, so one that cannot be read is passed over; the
        // test counts as skipped only if none was compared.
        if (access(font.c_str(), R_OK) != 0) continue;
        SCOPED_TRACE(name);
        const std::string pixels = path("font.pix");
        // The command goes through the shell, where the single quotes keep each path one word.
        const std::string command = std::string(FONTCONV_BINARY) + " '" + font + "' '" + pixels +
                                    "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        const LoadedFont direct = loaded(load_font(font));
        const LoadedFont through_fontconv = loaded(load_font(pixels));
        for (int b = 0; b < 256; ++b) {
            // Stops at the first byte that differs instead of reporting up to 256 of them for one
            // font.
            ASSERT_EQ(direct.font.glyphs[b], through_fontconv.font.glyphs[b]) << "byte " << b;
        }
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no console fonts in /usr/share/consolefonts";
#endif
}

TEST(MissingCharactersWarning, CountsThem) {
    // Without a third argument the text names code page 437; a given one, such as 850 below, takes
    // its place.
    EXPECT_EQ(missing_characters_warning("Lat2.psf.gz", 12),
              "ctview: Schrift Lat2.psf.gz: 12 Zeichen von Codepage 437 fehlen in der Schrift");
    EXPECT_EQ(missing_characters_warning("Lat2.psf.gz", 63, 850),
              "ctview: Schrift Lat2.psf.gz: 63 Zeichen von Codepage 850 fehlen in der Schrift");
}

}  // namespace
}  // namespace viewer
