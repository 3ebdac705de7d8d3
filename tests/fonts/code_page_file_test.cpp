// DOS code-page font files: .CPI files in their three layouts, built here from known
// bitmaps, and the single code pages that the system's console fonts ship (.cp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "font_files.h"
#include "fonts/font_reader.h"

namespace fonts::testing {
namespace {

// A bitmap of `height` rows per character in which every glyph of every code page differs:
// `seed` sets the code page apart.
std::string bitmap(std::uint8_t height, int seed) {
    std::string bytes(256u * height, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31 + i / height * 7 + static_cast<std::size_t>(seed) * 101);
    }
    return bytes;
}

CpiCodePage code_page(int number, std::vector<std::uint8_t> heights = {16, 14, 8}) {
    CpiCodePage page{number, {}};
    for (std::uint8_t height : heights) page.fonts.push_back({height, bitmap(height, number)});
    return page;
}

TEST(CodePageFiles, TheFontOfTheCodePageTaken) {
    const std::vector<CpiCodePage> two{code_page(850), code_page(437)};
    const std::vector<CpiCodePage> none_437{code_page(850), code_page(852)};
    const struct {
        const char* what;
        std::vector<CpiCodePage> pages;
        std::optional<int> asked;
        int taken;
    } cases[] = {
        {"437 among others", two, std::nullopt, 437},
        {"the one asked for", two, 850, 850},
        {"the only one", {code_page(866)}, std::nullopt, 866},
        {"the one asked for among others", none_437, 852, 852},
        {"its 8x16 font wherever it stands", {code_page(437, {8, 14, 16})}, std::nullopt, 437},
    };
    for (const CpiLayout layout : {CpiLayout::font, CpiLayout::font_nt, CpiLayout::drfont}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(static_cast<int>(layout)));
            const FontReading reading = reading_of(cpi_file(c.pages, layout), {c.asked});
            EXPECT_TRUE(bitmap_of(reading.font) == bitmap(16, c.taken));
            EXPECT_EQ(reading.code_page, c.taken);
            EXPECT_EQ(reading.form, Form::cpi);
        }
    }
}

TEST(CodePageFiles, OneCodePageOnItsOwn) {
    const std::string file = code_page_entry_file(code_page(161));
    const FontReading reading = reading_of(file);
    EXPECT_TRUE(bitmap_of(reading.font) == bitmap(16, 161));
    EXPECT_EQ(reading.form, Form::code_page_entry);
    EXPECT_TRUE(bitmap_of(reading_of(gzip(file)).font) == bitmap(16, 161));
}

TEST(CodePageFiles, RefusedWithWhatTheyHold) {
    const std::vector<HeldCodePage> held{{850, {{8, 16}, {8, 14}, {8, 8}}}, {852, {{8, 14}}}};
    const std::vector<CpiCodePage> pages{code_page(850), code_page(852, {14})};
    const CpiCodePage printer{437, {}, 2};
    const struct {
        const char* what;
        std::string file;
        std::optional<int> asked;
        std::optional<int> refused_page;  // the code page the refusal names
        std::vector<HeldCodePage> held;
    } cases[] = {
        {"several, none of them 437", cpi_file(pages, CpiLayout::font), std::nullopt,
         std::nullopt, held},
        {"without the one asked for", cpi_file(pages, CpiLayout::drfont), 437, 437, held},
        {"without an 8x16 font for it", cpi_file(pages, CpiLayout::font_nt), 852, 852, held},
        {"a printer's code page alone", cpi_file({printer}, CpiLayout::font), std::nullopt,
         std::nullopt, {}},
        {"one code page on its own, another asked for", code_page_entry_file(code_page(161)), 437,
         437, {{161, {{8, 16}, {8, 14}, {8, 8}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FontResult result = read(c.file, {c.asked});
        ASSERT_TRUE(std::holds_alternative<FontRefusal>(result));
        const auto& refusal = std::get<FontRefusal>(result);
        EXPECT_EQ(refusal.cause, Cause::no_code_page_font);
        EXPECT_EQ(refusal.asked_code_page, c.refused_page);
        EXPECT_TRUE(refusal.held == c.held);
    }
}

TEST(CodePageFiles, CutOffAnywhereIsRefused) {
    for (const CpiLayout layout : {CpiLayout::font, CpiLayout::font_nt, CpiLayout::drfont}) {
        const std::string file = cpi_file({code_page(850), code_page(437)}, layout);
        const std::size_t copyright = std::string("Copyright notice").size();
        // DRFONT keeps the glyphs of 14 and 8 rows last, where no 8x16 font needs them.
        const std::size_t unused = layout == CpiLayout::drfont ? 2 * 256 * (14 + 8) : 0;
        // Every length short of the glyphs' end, in steps that meet each part of the file.
        for (std::size_t length = 9; length < file.size() - copyright - unused; length += 97) {
            SCOPED_TRACE("layout " + std::to_string(static_cast<int>(layout)) + ", " +
                         std::to_string(length) + " bytes");
            const FontResult result = read(file.substr(0, length));
            ASSERT_TRUE(std::holds_alternative<FontRefusal>(result));
            const auto& refusal = std::get<FontRefusal>(result);
            EXPECT_EQ(refusal.cause, Cause::code_page_file_cut_off);
            EXPECT_EQ(refusal.found, length);
            EXPECT_GT(refusal.expected, length);
        }
    }
}

// Debian's console-data ships single code pages as .cp files: the 8x16 font stands right
// after the entry header (28 bytes), the info header (6) and its own font header (6).
TEST(CodePageFiles, TheSystemsCodePageFilesGiveTheirEightBySixteenFont) {
    const char* const files[] = {"161.cp", "737.cp", "880.cp"};
    int read_files = 0;
    for (const char* name : files) {
        const std::string path = std::string("/usr/share/consolefonts/") + name;
        if (::access(path.c_str(), R_OK) != 0) continue;
        SCOPED_TRACE(name);
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(file.substr(34, 2), "\x10\x08");
        const FontReading reading = reading_of(file);
        EXPECT_TRUE(bitmap_of(reading.font) == file.substr(40, 4096));
        EXPECT_EQ(reading.code_page, std::stoi(name));
        ++read_files;
    }
    if (read_files == 0) GTEST_SKIP() << "no .cp files in /usr/share/consolefonts";
}

}  // namespace
}  // namespace fonts::testing
