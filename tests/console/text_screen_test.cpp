/*
 * Checks the cursor, wrapping and scrolling rules of TextScreen by writing to a fresh screen in
 * each test and reading the cells back. Rows and columns count from 1, and a row holds 80 cells.
 * The rule that links most of the tests is that filling the last row does not scroll at once: the
 * scroll stays pending until more text or a line end needs it, and placing the cursor drops it.
 * Cell contents are compared through row_text, and the place where the next text would land
 * through next_write.
 */
#include "console/text_screen.h"
#include "tests/console/next_write.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Index 0 of the result is column 1, so substr(74) in a test starts at column 75.
std::string row_text(const TextScreen& screen, int row) {
    std::string text;
    for (int c = 1; c <= screen_columns; ++c) text += static_cast<char>(screen.cell(row, c).glyph);
    return text;
}

TEST(TextScreen, FullBottomRowWaitsWithTheScroll) {
    TextScreen screen;
    screen.place_cursor(24, 1);
    screen.write_text("above");
    screen.place_cursor(25, 1);
    screen.write_text(std::string(80, 'x'));
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(row_text(screen, 24).substr(0, 5), "above");
    EXPECT_EQ(next_write(screen), (CursorPlace{25, 1}));  // after the waiting scroll

    // The pending scroll happens now, before the "y" is stored: the x row moves up to 24 and
    // pushes "above" off it.
    screen.write_text("y");
    EXPECT_EQ(row_text(screen, 24), std::string(80, 'x'));
    EXPECT_EQ(row_text(screen, 25), "y" + std::string(79, ' '));
    EXPECT_EQ(next_write(screen), (CursorPlace{25, 2}));
}

TEST(TextScreen, AShorterTextModeScrollsOnItsOwnLastRow) {
    TextScreen screen;
    screen.set_rows(20);
    EXPECT_EQ(screen.rows(), 20);
    // Row 25 does not exist in a 20-row mode, so the cursor is held to the last row, 20.
    screen.place_cursor(25, 1);
    EXPECT_EQ(next_write(screen), (CursorPlace{20, 1}));
    screen.place_cursor(19, 1);
    screen.write_text("above");
    screen.place_cursor(20, 1);
    screen.write_text(std::string(80, 'x'));
    EXPECT_EQ(row_text(screen, 19).substr(0, 5), "above");
    screen.write_text("y");
    EXPECT_EQ(row_text(screen, 19), std::string(80, 'x'));
    EXPECT_EQ(row_text(screen, 20), "y" + std::string(79, ' '));
    EXPECT_EQ(next_write(screen), (CursorPlace{20, 2}));
    screen.end_line();
    EXPECT_EQ(row_text(screen, 19), "y" + std::string(79, ' '));
}

TEST(TextScreen, ChangingTheRowsKeepsTheRowsBothHaveAndBlanksTheNewOnes) {
    TextScreen screen;
    screen.place_cursor(1, 1);
    screen.write_text("top");
    screen.place_cursor(25, 1);
    screen.write_text(std::string(80, 'z'));
    // Row 25 is full and its wrap is pending when it is cut off; the cursor ends on column 80 of
    // the new last row.
    screen.set_rows(24);
    EXPECT_EQ(next_write(screen), (CursorPlace{24, 80}));  // no wrap, no scroll
    screen.set_attribute(make_attribute(3, 0));
    screen.set_rows(25);
    EXPECT_EQ(row_text(screen, 1).substr(0, 3), "top");
    // The z row does not come back: a row gained by growing is blank, in the attribute set at that
    // moment.
    EXPECT_EQ(row_text(screen, 25), std::string(80, ' '));
    EXPECT_EQ(screen.cell(25, 1).attribute, make_attribute(3, 0));
    // A clear blanks the rows of the text mode and no others.
    screen.set_rows(20);
    screen.clear();
    screen.set_attribute(make_attribute(7, 0));
    screen.set_rows(21);
    // The two attributes tell who painted a row: 3 is from the clear at 20 rows, 7 from the growth
    // to 21.
    EXPECT_EQ(screen.cell(20, 1).attribute, make_attribute(3, 0));
    EXPECT_EQ(screen.cell(21, 1).attribute, make_attribute(7, 0));
}

TEST(TextScreen, PlacingTheCursorCancelsAPendingWrap) {
    TextScreen screen;
    screen.place_cursor(25, 1);
    screen.write_text(std::string(80, 'x'));
    screen.place_cursor(3, 3);
    screen.write_text("z");
    EXPECT_EQ(row_text(screen, 25), std::string(80, 'x'));
    EXPECT_EQ(screen.cell(3, 3).glyph, 'z');
}

TEST(TextScreen, EmptyTextLeavesAPendingWrapAlone) {
    TextScreen screen;
    screen.place_cursor(25, 1);
    screen.write_text(std::string(80, 'x'));
    screen.write_text("");
    EXPECT_EQ(row_text(screen, 24), std::string(80, ' '));
    EXPECT_EQ(next_write(screen), (CursorPlace{25, 1}));
    // The line end uses up the pending wrap instead of adding to it: one scroll, so the x row
    // stands on 24 and not on 23.
    screen.end_line();
    EXPECT_EQ(row_text(screen, 24), std::string(80, 'x'));
    EXPECT_EQ(row_text(screen, 25), std::string(80, ' '));
}

// 71 + 10 - 1 = 80, so the text just fits. Above the last row no scroll is needed, and the cursor
// is on row 11 straight away.
TEST(TextScreen, FillingColumn80MovesToTheNextRow) {
    TextScreen screen;
    screen.place_cursor(10, 71);
    screen.write_text("0123456789");
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(next_write(screen), (CursorPlace{11, 1}));
}

// From column 75 only 6 cells are left for 10 bytes, so the whole text moves down and row 4 stays
// blank.
TEST(TextScreen, TextThatFitsAWholeRowStartsOnTheNext) {
    TextScreen screen;
    screen.place_cursor(4, 75);
    screen.write_text("0123456789");
    EXPECT_EQ(row_text(screen, 4), std::string(80, ' '));
    EXPECT_EQ(row_text(screen, 5).substr(0, 10), "0123456789");
}

// The one rule by which both the screen and the line phase's streams break a row.
TEST(TextScreen, ATextStartsANewRowWhenOnlyAWholeRowHoldsIt) {
    struct Case {
        int column;
        std::size_t length;
        bool new_row;
    };
    // From column 5 there are 76 cells left: 76 bytes fit, 77 to 80 need a new row, and 81 fit no
    // row, so they start where they are. Column 81 stands for a row already full.
    const Case cases[] = {
        {1, 80, false},  {1, 81, false},  {5, 76, false}, {5, 77, true},
        {5, 80, true},   {5, 81, false},  {80, 1, false}, {80, 2, true},
        {81, 1, true},   {81, 80, true},  {81, 81, false}, {5, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starts_new_row(c.column, c.length), c.new_row)
            << "column " << c.column << ", " << c.length << " bytes";
    }
}

TEST(TextScreen, LongTextWrapsWhereItStands) {
    TextScreen screen;
    screen.place_cursor(4, 75);
    // 90 bytes split into 6 on row 4, 80 on row 5 and 4 on row 6.
    screen.write_text(std::string(90, 'q'));
    EXPECT_EQ(row_text(screen, 4).substr(74), std::string(6, 'q'));
    EXPECT_EQ(row_text(screen, 5), std::string(80, 'q'));
    EXPECT_EQ(row_text(screen, 6).substr(0, 5), "qqqq ");
}

TEST(TextScreen, ControlBytesAreGlyphsInTheCurrentAttribute) {
    TextScreen screen;
    screen.set_attribute(make_attribute(12, 1));
    screen.place_cursor(1, 1);
    // The explicit length keeps the final zero byte, which would otherwise end the string.
    screen.write_text(std::string("\t\r\n\a\0", 5));
    // The background is the high four bits and the foreground the low four: 12 on 1 gives 0x1C.
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(screen.cell(1, c).attribute, 0x1C);
    EXPECT_EQ(screen.cell(1, 1).glyph, '\t');
    EXPECT_EQ(screen.cell(1, 5).glyph, 0);
    EXPECT_EQ(screen.cursor_column(), 6);
}

TEST(TextScreen, ClearFillsWithTheCurrentAttributeAndHomes) {
    TextScreen screen;
    screen.place_cursor(9, 9);
    screen.set_attribute(make_attribute(15, 0));
    screen.clear();
    EXPECT_EQ(screen.cell(25, 80), (Cell{' ', 0x0F}));
    EXPECT_EQ(next_write(screen), (CursorPlace{1, 1}));
}

TEST(TextScreen, EndLineOnTheBottomRowScrollsInTheCurrentAttribute) {
    TextScreen screen;
    screen.place_cursor(25, 1);
    screen.write_text("last");
    screen.set_attribute(make_attribute(7, 2));
    screen.end_line();
    EXPECT_EQ(row_text(screen, 24).substr(0, 4), "last");
    EXPECT_EQ(screen.cell(25, 1), (Cell{' ', 0x27}));
}

}  // namespace
}  // namespace console
