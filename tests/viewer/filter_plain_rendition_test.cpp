/*
 * Checks the rendition that writes glyphs as UTF-8 and leaves colour out. Lines go through
 * render_in_ranges with a PlainStyle, and the collected pieces are compared with hand-written
 * text, then with the coloured rendition after its escapes are stripped. The last test sends a
 * real file through run_filter in plain mode. Slot 1 holds "255128000" in the first two tests, so
 * the definition code in their lines resolves.
 */
#include "viewer/render/filter_plain_rendition.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "console/model_console.h"
#include "viewer/filter_mode.h"

namespace viewer {
namespace {

template <class Style>
std::string render(const LineStore& lines, const SlotTable& slots, const Style& style,
                   RenditionLayout layout) {
    std::string out;
    const bool finished = render_in_ranges(lines, slots, style, [&](std::string_view piece) {
        out += piece;
        return true;
    }, layout);
    EXPECT_TRUE(finished);
    return out;
}

SlotTable defined_slot_1() {
    SlotTable slots;
    slots.entry(1) = "255128000";
    return slots;
}

TEST(PlainRendition, TheGlyphsWithoutCodesOrEscapes) {
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    // Codes vanish from the output but their lines stay: "\xA2" "12" is a definition cut short by
    // the line end and leaves an empty line, while no lines at all give no output, not even a
    // newline.
    const struct {
        std::vector<std::string> lines;
        std::string text;
    } cases[] = {
        {{"Schnell\xA1" "cansicht"}, "Schnellansicht\n"},
        {{"\xA2" "255128000Rechnung", "\xA1"}, "Rechnung\n\n"},
        {{"", "a\tb\x0A" "c", "Bl\x94" "cke \xDB"}, "\na\xE2\x97\x8B" "b\xE2\x97\x99" "c\nBl\xC3\xB6" "cke \xE2\x96\x88\n"},
        {{"\xA2" "12", "x\xA1"}, "\nx\n"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(LineStore::from_lines(c.lines), defined_slot_1(), PlainStyle(glyphs), {1, 1}),
                  c.text)
            << c.lines.size();
    }
}

// In ranges on several threads, plain text is the coloured rendition without its escapes.
TEST(PlainRendition, TheColouredTextWithoutEscapesInEveryLayout) {
    const std::vector<std::string> kinds = {
        "plain ascii text of some length, plain ascii text of some length",
        "\xA1" "c" "colour\tcode \xA2" "255128000" "defined \x81\xDB\x01",
        "",
        "\xA1",
    };
    std::vector<std::string> text;
    for (std::size_t i = 0; i < 5000; ++i) text.push_back(kinds[i % kinds.size()]);
    const LineStore lines = LineStore::from_lines(text);
    const AttributeEscapes escapes = attribute_escapes(FilePalette{});
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    const std::string coloured =
        render(lines, defined_slot_1(), AnsiStyle(escapes, glyphs), {1, 1});
    const std::string expected = std::regex_replace(coloured, std::regex("\x1b\\[[0-9;]*m"), "");
    // An empty expectation would let the comparisons pass without showing anything, so the text
    // has to be there first.
    ASSERT_NE(expected.find("colour"), std::string::npos);
    // The 5000 lines hold 125,000 bytes, so ranges of 700 bytes cut them many times, while 1 << 20
    // is larger than the whole text.
    for (const RenditionLayout layout : {RenditionLayout{1, 1}, RenditionLayout{4, 700},
                                         RenditionLayout{3, 1 << 20}}) {
        EXPECT_EQ(render(lines, defined_slot_1(), PlainStyle(glyphs), layout), expected)
            << layout.pieces << " x " << layout.range_bytes;
    }
}

TEST(PlainRendition, ThePlainFilterWritesIt) {
    char folder[] = "/tmp/ctview-plain-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path root = folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before run_filter reads it.
    std::ofstream(root / "brief.txt", std::ios::binary)
        << "\xA1" "cRot \xA2" "255128000orange\r\nzweite\r\n";
    const std::string out_path = (root / "out.txt").string();
    const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    console::ModelConsole diagnostics;
    const auto ran =
        run_filter((root / "brief").string(), diagnostics, fd, no_stream, FilterText::plain);
    close(fd);
    std::ifstream in(out_path, std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove_all(root);
    EXPECT_TRUE(ran);
    EXPECT_EQ(out, "Rot orange\nzweite\n");
}

}  // namespace
}  // namespace viewer
