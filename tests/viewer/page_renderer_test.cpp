#include "viewer/render/page_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model_console.h"
#include "screen_picture.h"

namespace viewer {
namespace {

using testing_support::expect_screen;
using testing_support::page_row;
using testing_support::ScreenPicture;
using testing_support::visible_text;

// The slots the colour tests refer to: 1 reserved, 2 free (the lowest free one), 3 and 4
// defined, 5 defined by a definition that its line cut short.
SlotTable sample_slots() {
    SlotTable slots;
    slots.entry(1) = "!";
    slots.entry(3) = "255000000";
    slots.entry(4) = "000255000";
    slots.entry(5) = "12";
    return slots;
}

TEST(ColourSearch, NearestCodedLineAboveTheTopLine) {
    const struct {
        const char* what;
        std::vector<std::string> file;
        LineNumber top;
        int colour;
    } cases[] = {
        {"top line 1 starts in 15", {"\xA1" "c text"}, 1, 15},
        {"no code above", {"plain", "more", "\xA1" "c"}, 3, 15},
        {"attribute code right of a definition", {"\xA2" "255000000 x \xA1" "c y"}, 2, 12},
        {"definition right of an attribute code", {"\xA1" "2 text \xA2" "000255000"}, 2, 4},
        {"unmatched definition alone stops the search", {"\xA1" "9", "\xA2" "999999999 x"}, 3, 15},
        {"unmatched definition lets the scan go left", {"\xA1" "5 \xA2" "999999999"}, 2, 5},
        {"plain lines in between", {"\xA1" "9", "plain", ""}, 4, 9},
        {"only the nearest coded line", {"\xA1" "a", "\xA1" "b", "x"}, 4, 11},
        {"marker inside a definition's digits", {"\xA2" "12\xA1" "3456789"}, 2, 3},
        {"attribute marker at the line end", {"text\xA1"}, 2, 0},
        {"letter G is no digit", {"\xA1G"}, 2, 0},
        {"lower-case hex digit", {"\xA1" "f"}, 2, 15},
        {"definition marker at the line end: lowest free slot", {"x\xA2"}, 2, 2},
        {"short definition at the line end", {"\xA1" "7 \xA2" "12"}, 2, 5},
        {"lines at and below the top do not count", {"\xA1" "6", "\xA1" "c", "\xA1" "d"}, 2, 6},
    };
    const SlotTable slots = sample_slots();
    for (const auto& c : cases) {
        const LineStore lines = LineStore::from_lines(c.file);
        EXPECT_EQ(colour_search(lines, slots, c.top), c.colour) << c.what;
    }
}

TEST(ColourSearch, FarDownALongFile) {
    std::vector<std::string> file(1'000'000, "plain line without codes");
    file[2] = "\xA1" "d";
    file[999'990] = "\xA1" "3";
    const LineStore lines = LineStore::from_lines(file);
    const SlotTable slots;
    EXPECT_EQ(colour_search(lines, slots, 4), 13);
    EXPECT_EQ(colour_search(lines, slots, 999'976), 13);
    EXPECT_EQ(colour_search(lines, slots, 999'992), 3);
}

TEST(ColourSearch, EmptyDefinitionTakesTheLowestFreeSlot) {
    const LineStore lines = LineStore::from_lines({"\xA1" "4 \xA2" "255000000", "\xA2"});
    SlotTable all_reserved;
    for (int s = 1; s <= slot_count; ++s) all_reserved.entry(s) = "!";
    EXPECT_EQ(colour_search(lines, SlotTable{}, 2), 4);
    // With no free slot an empty definition matches nothing, and nothing else is on its line.
    EXPECT_EQ(colour_search(lines, all_reserved, 3), 15);
    EXPECT_EQ(colour_search(lines, SlotTable{}, 3), 1);
}

// Draws on a screen full of dots in colour 8, with the foreground 15 as the viewing loop
// leaves it, so every cell the page writes and every cell it keeps can be checked.
class PageRenderer : public testing::Test {
protected:
    void SetUp() override {
        testing_support::fill_with_dots(console_);
        console_.set_foreground(15);
    }

    void draw(const std::vector<std::string>& file, LineNumber top = 1) {
        lines_ = LineStore::from_lines(file);
        draw_page(lines_, slots_, top, console_);
    }

    // The dotted screen with `count` rows from row 1 drawn as plain rows in colour 15.
    static ScreenPicture dots_with_rows(const std::vector<std::string>& rows) {
        ScreenPicture picture = ScreenPicture::filled('.', 8);
        for (int r = 1; r <= console::screen_rows; ++r) {
            const std::string text = r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
            picture.put(r, 3, page_row(text), 15);
        }
        return picture;
    }

    console::ModelConsole console_;
    SlotTable slots_ = sample_slots();
    LineStore lines_;
};

TEST_F(PageRenderer, PlainLinesFillColumns3To78) {
    const std::string tab_line = "a\tb\rc\nd\x07" "e";
    draw({"ten chars!", visible_text(100), visible_text(1006), tab_line, ""});
    // Rows past the last line show 76 blanks each; columns 1, 2, 79 and 80 keep their dots.
    expect_screen(console_, dots_with_rows({"ten chars!", visible_text(76), visible_text(76),
                                            tab_line}));
}

TEST_F(PageRenderer, StartsInTheColourInForceAtTheTopLine) {
    draw({"\xA1" "c above", "first row", "\xA1" "2", "third"}, 2);
    ScreenPicture expected = ScreenPicture::filled('.', 8);
    expected.put(1, 3, page_row("first row"), 12);
    expected.put(2, 3, page_row(""), 2);
    expected.put(3, 3, page_row("third"), 2);
    for (int r = 4; r <= 25; ++r) expected.put(r, 3, page_row(""), 2);
    expect_screen(console_, expected);
    EXPECT_EQ(console::foreground_of(console_.screen().attribute()), 2);
}

TEST_F(PageRenderer, CodesSetTheColourThatCarriesOverRows) {
    draw({
        "abc\xA1" "adef",                  // row 1: "def" in 10
        "plain text",                      // row 2: all in 10
        "xy\xA1" "3z",                     // row 3: "xy" in 10, "z" in 3
        "red\xA1",                         // row 4: code at the line end gives 0
        "black",                           // row 5: in 0
        "\xA1" "4a\xA1Gb",                 // row 6: "a" in 4, "b" in 0
        "\xA1" "4c\xA1 d",                 // row 7: "c" in 4, the blank eaten, "d" in 0
        "\xA1" "4e\xA1\xA1" "f",           // row 8: a second 0xA1 is the digit
        "\xA2" "255000000def",             // row 9: slot 3
        "\xA2" "999999999nomatch",         // row 10: stays 3
        "\xA2" "12\xA1" "3456789x",        // row 11: the marker inside the digits is eaten
        "\xA1" "1\xA2" "12",               // row 12: codes only, ending in slot 5
        "in five",                         // row 13
    });
    ScreenPicture expected = ScreenPicture::filled('.', 8);
    expected.put(1, 3, "abc", 15).put(1, 6, page_row("def").substr(0, 73), 10);
    expected.put(2, 3, page_row("plain text"), 10);
    expected.put(3, 3, "xy", 10).put(3, 5, page_row("z").substr(0, 74), 3);
    expected.put(4, 3, "red", 3).put(4, 6, page_row("").substr(0, 73), 0);
    expected.put(5, 3, page_row("black"), 0);
    expected.put(6, 3, "a", 4).put(6, 4, page_row("b").substr(0, 75), 0);
    expected.put(7, 3, "c", 4).put(7, 4, page_row("d").substr(0, 75), 0);
    expected.put(8, 3, "e", 4).put(8, 4, page_row("f").substr(0, 75), 0);
    expected.put(9, 3, page_row("def"), 3);
    expected.put(10, 3, page_row("nomatch"), 3);
    expected.put(11, 3, page_row("9x"), 3);
    expected.put(12, 3, page_row(""), 5);
    expected.put(13, 3, page_row("in five"), 5);
    for (int r = 14; r <= 25; ++r) expected.put(r, 3, page_row(""), 5);
    expect_screen(console_, expected);
}

TEST_F(PageRenderer, LongCodedLinesWrapIntoTheNextRow) {
    std::vector<std::string> file(11);
    file[0] = "\xA1" "e" + visible_text(76);
    file[1] = "\xA1" "b" + visible_text(77);
    file[2] = "\xA1" "a" + visible_text(78);
    file[3] = "after 78";
    file[9] = "\xA1" "9" + visible_text(90);
    file[10] = "eleven";
    draw(file);

    ScreenPicture expected = ScreenPicture::filled('.', 8);
    // 76: columns 3 to 78, nothing after them.
    expected.put(1, 3, visible_text(76), 14);
    // 77: the last one in column 79, the mark in column 80.
    expected.put(2, 3, visible_text(77) + "\xAE", 11);
    // 78: up to column 80; the blanks then clear the next row's columns 1 to 78.
    expected.put(3, 3, visible_text(78), 10);
    expected.put(4, 1, std::string(2, ' '), 10).put(4, 3, page_row("after 78"), 10);
    for (int r = 5; r <= 9; ++r) expected.put(r, 3, page_row(""), 10);
    // 90: characters 79 and 80 stay in columns 1 and 2 of the next row.
    const std::string ninety = visible_text(90);
    expected.put(10, 3, ninety.substr(0, 78), 9);
    expected.put(11, 1, ninety.substr(78, 2), 9).put(11, 3, page_row("eleven"), 9);
    for (int r = 12; r <= 25; ++r) expected.put(r, 3, page_row(""), 9);
    expect_screen(console_, expected);
}

// A page of 24 plain lines whose row 25 holds a coded line with `count` visible
// characters in colour 14.
std::vector<std::string> file_ending_in_coded_line(std::size_t count) {
    std::vector<std::string> file;
    for (int i = 1; i <= 24; ++i) file.push_back("line " + std::to_string(i));
    file.push_back("\xA1" "e" + visible_text(count));
    return file;
}

TEST_F(PageRenderer, SeventySevenInRow25MarksWithoutScrolling) {
    draw(file_ending_in_coded_line(77));
    ScreenPicture expected = dots_with_rows(file_ending_in_coded_line(77));
    expected.put(25, 3, visible_text(77) + "\xAE", 14);
    expect_screen(console_, expected);
}

TEST_F(PageRenderer, CodedLineInRow25ScrollsOneRow) {
    for (const std::size_t count : {78, 157}) {
        SetUp();
        draw(file_ending_in_coded_line(count));
        const std::string text = visible_text(count);
        ScreenPicture expected = dots_with_rows(file_ending_in_coded_line(count));
        expected.put(25, 3, text.substr(0, 78), 14).scroll_up(14);
        if (count == 78) {
            expected.put(25, 1, std::string(78, ' '), 14);
        } else {
            expected.put(25, 1, text.substr(78) + "\xAE", 14);
        }
        expect_screen(console_, expected);
    }
}

TEST_F(PageRenderer, CodedLineInRow25ScrollsTwoRows) {
    draw(file_ending_in_coded_line(158));
    const std::string text = visible_text(158);
    ScreenPicture expected = dots_with_rows(file_ending_in_coded_line(158));
    expected.put(25, 3, text.substr(0, 78), 14).scroll_up(14);
    expected.put(25, 1, text.substr(78), 14).scroll_up(14);
    expect_screen(console_, expected);
}

TEST_F(PageRenderer, AShorterPageEndsAndScrollsOnItsOwnLastRow) {
    console_.screen().set_rows(20);
    SetUp();
    std::vector<std::string> file;
    for (int i = 1; i <= 19; ++i) file.push_back("line " + std::to_string(i));
    file.push_back("\xA1" "e" + visible_text(100));
    file.push_back("line 21 is not on the page");
    draw(file);

    const std::string text = visible_text(100);
    ScreenPicture expected;
    for (int r = 1; r <= 19; ++r) {
        expected.glyphs[r - 1] = ".." + page_row(file[r]) + "..";
        expected.colours[r - 1] = "88" + std::string(76, 'f') + "88";
    }
    expected.glyphs[18] = ".." + text.substr(0, 78);
    expected.colours[18] = "88" + std::string(78, 'e');
    expected.glyphs[19] = text.substr(78) + std::string(58, ' ');
    expected.colours[19] = std::string(80, 'e');
    expect_screen(console_, expected);
}

TEST_F(PageRenderer, RedrawKeepsColumnsOutsideThePage) {
    // A wrapped line leaves characters in columns 1, 2 and 80; a later page that does not
    // reach them leaves them standing.
    draw({"\xA1" "e" + visible_text(77), "\xA1" "e" + visible_text(80)});
    console_.set_foreground(15);
    draw({"short", "lines"});
    ScreenPicture expected = dots_with_rows({"short", "lines"});
    expected.put(1, 79, visible_text(77).substr(76) + "\xAE", 14);
    expected.put(2, 79, visible_text(78).substr(76), 14);
    expected.put(3, 1, visible_text(80).substr(78), 14);
    expect_screen(console_, expected);
}

}  // namespace
}  // namespace viewer
