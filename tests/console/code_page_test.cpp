// The characters of the DOS code pages as the C library's tables give them, and where
// they go: the presenter's pages and the keys typed for a search.
#include "charset/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp437.h"
#include "charset/glyph_table.h"
#include "console/key_decoder.h"
#include "console/presenter.h"
#include "tests/console/emulated_terminal.h"

namespace console {
namespace {

charset::GlyphTable glyphs_of(int code_page) {
    const auto characters = charset::code_page_characters(code_page);
    EXPECT_TRUE(characters) << code_page;
    return charset::glyph_table(characters.value_or(charset::cp437_unicode));
}

TEST(CodePages, UpperHalvesFromTheSystemLowerHalfAsDosShowedIt) {
    const struct {
        int code_page;
        std::uint8_t byte;
        char32_t character;
    } cases[] = {
        {850, 0x9B, 0x00F8}, {850, 0x9D, 0x00D8}, {850, 0xD5, 0x0131}, {850, 0xA1, 0x00ED},
        {850, 0x84, 0x00E4}, {850, 0x01, 0x263A}, {850, 0x7F, 0x2302}, {850, 0x41, 'A'},
        {852, 0xA5, 0x0105}, {857, 0x98, 0x0130}, {860, 0x84, 0x00E3}, {861, 0x8B, 0x00D0},
        {863, 0x84, 0x00C2}, {865, 0x9B, 0x00F8}, {866, 0x80, 0x0410}, {866, 0xA2, 0x0432},
        {866, 0x1A, 0x2192},
        // Left undefined by the code page.
        {857, 0xD5, 0xFFFD},
    };
    for (const auto& c : cases) {
        const auto characters = charset::code_page_characters(c.code_page);
        ASSERT_TRUE(characters) << c.code_page;
        EXPECT_EQ(std::uint32_t((*characters)[c.byte]), std::uint32_t(c.character))
            << c.code_page << " byte " << int(c.byte);
    }
    EXPECT_EQ(charset::code_page_characters(437), charset::cp437_unicode);
}

TEST(CodePages, NoneWhereTheSystemKnowsNoDosCodePage) {
    EXPECT_FALSE(charset::code_page_characters(12345));
    EXPECT_FALSE(charset::code_page_characters(500));  // EBCDIC: its letters are elsewhere
}

// The page's rows show in the text's code page, the status row below in the viewer's own.
TEST(CodePages, ThePresenterShowsThePageInTheTextsCodePage) {
    TextScreen screen;
    VideoPalette palette;
    screen.write_text("\x9B\x9D\xD5\x84");
    Presenter presenter(glyphs_of(850));
    EmulatedTerminal terminal(Strictness::strict, {26, 80});
    terminal.feed(presenter.present(
        make_frame(screen, palette, ColourMode::indexed256, {26, 80}, "\x9B")));
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    std::string row;
    for (int column = 1; column <= 4; ++column) row += terminal.glyph_at(1, column);
    EXPECT_EQ(row, "\u00F8\u00D8\u0131\u00E4");
    EXPECT_EQ(terminal.glyph_at(26, 1), "\u00A2");
}

TEST(CodePages, TypedCharactersBecomeTheTextsBytes) {
    const KeyClock::time_point t0{};
    KeyDecoder cp850(glyphs_of(850));
    EXPECT_EQ(cp850.feed("\u00F8\u0131\u00E4\u00A2", t0),
              (std::vector<std::string>{"\x9B", "\xD5", "\x84", "\xBD"}));
    KeyDecoder cp437;
    EXPECT_EQ(cp437.feed("\u00F8\u00A2", t0), std::vector<std::string>{"\x9B"});
}

}  // namespace
}  // namespace console
