#include "console/presenter.h"

#include <gtest/gtest.h>

#include <string>

#include "console/terminal_colour.h"

namespace console {
namespace {

constexpr TerminalSize full_size{25, 80};

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class PresenterTest : public ::testing::Test {
protected:
    std::string present(TerminalSize size = full_size, ColourMode mode = ColourMode::indexed256) {
        return presenter.present(make_frame(screen, palette, mode, size));
    }

    TextScreen screen;
    VideoPalette palette;
    Presenter presenter;
};

TEST_F(PresenterTest, FirstFrameRepaintsEverythingThenNothingWhenUnchanged) {
    screen.write_text("hello");
    const std::string first = present();
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(first.find("hello"), std::string::npos);
    EXPECT_EQ(count_of(first, "\x1b[38;5;"), 1);  // one colour for the whole screen
    EXPECT_EQ(present(), "");
}

TEST_F(PresenterTest, OnlyChangedCellsAreSentWithOneMovePerRun) {
    present();
    screen.place_cursor(3, 5);
    screen.write_text("abc");
    screen.place_cursor(3, 10);
    screen.write_text("d");
    EXPECT_EQ(present(), "\x1b[3;5Habc\x1b[3;10Hd");
}

TEST_F(PresenterTest, RewritingTheSameTextSendsNothing) {
    screen.write_text("same");
    present();
    screen.place_cursor(1, 1);
    screen.write_text("same");
    EXPECT_EQ(present(), "");
}

TEST_F(PresenterTest, ColourIsSentOncePerRunAndAgainOnlyWhereItChanges) {
    present();
    screen.set_attribute(make_attribute(10, 0));
    screen.write_text("green");
    screen.set_attribute(make_attribute(7, 1));
    screen.write_text("on blue");
    EXPECT_EQ(present(), "\x1b[1;1H\x1b[38;5;83mgreen\x1b[38;5;248;48;5;19mon blue");
}

TEST_F(PresenterTest, CellsAreDrawnAsCodePage437Glyphs) {
    present();
    screen.write_text("\xDC\x01\x81");
    EXPECT_EQ(present(), "\x1b[1;1H\xE2\x96\x84\xE2\x98\xBA\xC3\xBC");
}

TEST_F(PresenterTest, ReprogrammingTheDacRecoloursTheCellsThatShowIt) {
    screen.set_attribute(make_attribute(12, 0));
    screen.write_text("red");
    present();
    palette.set_dac_entry(palette.dac_index(12), 0, 0, 63);
    EXPECT_EQ(present(), "\x1b[1;1H\x1b[38;5;21mred");
}

TEST_F(PresenterTest, ABlankThatOnlyChangesItsForegroundSendsNothing) {
    present();
    screen.set_attribute(make_attribute(12, 0));
    screen.place_cursor(4, 1);
    screen.write_text("   ");
    EXPECT_EQ(present(), "");
}

TEST_F(PresenterTest, BlanksToTheRowEndAreErasedAtOnce) {
    screen.place_cursor(2, 1);
    screen.write_text("a long line of text here");
    present();
    screen.place_cursor(2, 1);
    screen.write_text("short                   ");
    EXPECT_EQ(present(), "\x1b[2;1Hshort\x1b[K");
}

TEST_F(PresenterTest, ALoneUnchangedCellBetweenChangesIsWrittenRatherThanMovedOver) {
    screen.write_text("ab cd");
    present();
    screen.place_cursor(1, 1);
    screen.write_text("xy zw");
    EXPECT_EQ(present(), "\x1b[1;1Hxy zw");
}

TEST_F(PresenterTest, InvalidateRepaintsEverything) {
    present();
    presenter.invalidate();
    EXPECT_EQ(present().rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

TEST_F(PresenterTest, SmallWindowShowsANoticeUntilThePageFitsAgain) {
    screen.write_text("page");
    present();
    const std::string notice = present({24, 80});
    EXPECT_EQ(notice, "\x1b[0m\x1b[H\x1b[2Jctview braucht 80 x 25, das Fenster hat 80 x 24");
    EXPECT_EQ(present({24, 80}), "");
    EXPECT_EQ(present({20, 30}), "\x1b[0m\x1b[H\x1b[2Jctview braucht 80 x 25, das Fe");  // cut at the edge
    const std::string back = present({30, 100});
    EXPECT_EQ(back.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(back.find("page"), std::string::npos);
}

TEST_F(PresenterTest, TrueColourSendsTheDacValuesWidened) {
    screen.set_attribute(make_attribute(10, 0));
    screen.write_text("x");
    const std::string first = present(full_size, ColourMode::truecolour);
    EXPECT_NE(first.find("\x1b[38;2;85;255;85;48;2;0;0;0mx"), std::string::npos);
}

TEST(TerminalColour, SixBitComponentsWidenRoundingToNearest) {
    EXPECT_EQ(to_rgb8(Rgb6{0, 21, 42}), (Rgb8{0, 85, 170}));
    EXPECT_EQ(to_rgb8(Rgb6{63, 1, 32}), (Rgb8{255, 4, 130}));
}

TEST(TerminalColour, NearestOfThe256ColoursAvoidsTheThemeColours) {
    struct Case {
        Rgb8 colour;
        int index;
    };
    const Case cases[]{
        {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {{255, 0, 0}, 196},
        {{0, 0, 170}, 19},      {{85, 255, 85}, 83},    {{170, 170, 170}, 248},
        {{128, 128, 128}, 244}, {{8, 8, 8}, 232},       {{170, 85, 0}, 130},
        {{95, 135, 175}, 67},   {{240, 240, 240}, 255}, {{3, 3, 3}, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearest_xterm256(c.colour), c.index)
            << int(c.colour.red) << ',' << int(c.colour.green) << ',' << int(c.colour.blue);
    }
}

TEST(TerminalColour, ModeFollowsColorterm) {
    EXPECT_EQ(colour_mode_from("truecolor"), ColourMode::truecolour);
    EXPECT_EQ(colour_mode_from("24bit"), ColourMode::truecolour);
    EXPECT_EQ(colour_mode_from(nullptr), ColourMode::indexed256);
    EXPECT_EQ(colour_mode_from(""), ColourMode::indexed256);
    EXPECT_EQ(colour_mode_from("yes"), ColourMode::indexed256);
}

}  // namespace
}  // namespace console
