/*
 * Checks how keys move the viewer through a file and what the screen shows after them. The first
 * tests call the functions that turn a key into an action, a top line or a status text. The others
 * queue keys on a model console, run the whole loop over lines built in memory and look at what
 * was recorded at each wait for a key; the first record is therefore the start page, before any
 * key. Once the queue is empty the model console supplies Esc, so a run ends even if its keys do
 * not end it.
 */
#include "viewer/viewing_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/model_console.h"
#include "screen_picture.h"

namespace viewer {
namespace {

using testing_support::page_row;
using testing_support::picture_of;
using testing_support::ScreenPicture;
using testing_support::visible_text;

const std::string esc = "\x1b";
// Keys without a character are two bytes, a zero and a code. The length is given because a string
// built from the literal alone would stop at the zero and be empty.
const std::string up("\0H", 2);
const std::string down("\0P", 2);
const std::string page_up("\0I", 2);
const std::string page_down("\0Q", 2);
const std::string home("\0G", 2);
const std::string end("\0O", 2);
const std::string left("\0K", 2);
const std::string f1("\0;", 2);
const std::string zero_zero("\0\0", 2);

// The text must match in full: "H" by itself is not Up although Up ends in that byte, and two Escs
// in one text mean nothing. Capitals count for some keys and not for others: "b" pages up while
// "B" does nothing, but "p" and "P" are the same.
TEST(KeyTable, KeysAreWholeTexts) {
    const struct {
        std::string key;
        KeyAction action;
    } cases[] = {
        {esc, KeyAction::leave},        {up, KeyAction::line_up},
        {down, KeyAction::line_down},   {page_up, KeyAction::page_up},
        {page_down, KeyAction::page_down}, {home, KeyAction::first_page},
        {end, KeyAction::last_page},    {"p", KeyAction::palette_panel},
        {"P", KeyAction::palette_panel}, {"H", KeyAction::none},
        {"q", KeyAction::leave},        {"Q", KeyAction::leave},
        {std::string(1, '\0'), KeyAction::none},
        {zero_zero, KeyAction::none},   {left, KeyAction::none},
        {f1, KeyAction::none},          {"\r", KeyAction::none},
        {"x", KeyAction::none},         {esc + esc, KeyAction::none},
        {"", KeyAction::none},
        // A pager's keys beside the old ones.
        {" ", KeyAction::page_down},    {"b", KeyAction::page_up},
        {"j", KeyAction::line_down},    {"k", KeyAction::line_up},
        {"g", KeyAction::first_page},   {"<", KeyAction::first_page},
        {"G", KeyAction::last_page},    {">", KeyAction::last_page},
        {"h", KeyAction::help_screen},  {"=", KeyAction::show_position},
        {"/", KeyAction::search_forward}, {"?", KeyAction::search_backward},
        {"n", KeyAction::search_again}, {"N", KeyAction::search_reversed},
        {"%", KeyAction::percent},      {":", KeyAction::file_command},
        {"B", KeyAction::none},         {"J", KeyAction::none},
        {"5", KeyAction::none},         {"\x03", KeyAction::none},
    };
    for (const auto& c : cases) {
        // PrintToString makes the zero and control bytes of a key readable in the failure message.
        EXPECT_EQ(key_action(c.key), c.action) << testing::PrintToString(c.key);
    }
}

// The top line stays between 1 and count - 24, or at 1 for a file that fits on the page. With 100
// lines the limit is 76: Page Down from 52 would reach 77 and stops at 76, and Page Up from 25
// would reach 0 and stops at 1. The rows with 3,000,000,000 lines also go beyond a signed 32-bit
// number.
TEST(KeyTable, MovesTheTopLineWithinTheFile) {
    const struct {
        LineNumber count;
        LineNumber top;
        std::string key;
        LineNumber moved;
    } cases[] = {
        // An empty file, and files of one page or less, never move.
        {0, 1, down, 1}, {0, 1, up, 1}, {0, 1, page_down, 1}, {0, 1, page_up, 1},
        {0, 1, end, 1}, {0, 1, home, 1},
        {10, 1, down, 1}, {10, 1, page_down, 1}, {10, 1, end, 1},
        {25, 1, down, 1}, {25, 1, page_down, 1}, {25, 1, end, 1},
        // One line more than a page: one step of one line.
        {26, 1, down, 2}, {26, 2, down, 2}, {26, 1, end, 2}, {26, 1, page_down, 2},
        {26, 2, page_up, 1}, {26, 2, up, 1}, {26, 2, home, 1},
        // A hundred lines: whole pages, stopping where the last line is in row 25.
        {100, 1, page_down, 26}, {100, 26, page_down, 51}, {100, 51, page_down, 76},
        {100, 76, page_down, 76}, {100, 52, page_down, 76}, {100, 51, page_down, 76},
        {100, 76, page_up, 51}, {100, 51, page_up, 26}, {100, 26, page_up, 1},
        {100, 25, page_up, 1}, {100, 30, page_up, 5}, {100, 1, up, 1},
        {100, 76, down, 76}, {100, 75, down, 76}, {100, 40, end, 76}, {100, 40, home, 1},
        // Keys outside the table, and the panel keys, leave the top line alone.
        {100, 40, left, 40}, {100, 40, f1, 40}, {100, 40, "\r", 40}, {100, 40, "x", 40},
        {100, 40, zero_zero, 40}, {100, 40, "P", 40}, {100, 40, "p", 40},
        {100, 40, esc, 40},
        // Far beyond any 16-bit line number.
        {5000, 1, end, 4976}, {5000, 4976, page_up, 4951}, {5000, 4950, page_down, 4975},
        {5000, 4951, page_down, 4976}, {5000, 4976, down, 4976},
        {3'000'000'000, 1, end, 2'999'999'976}, {3'000'000'000, 2'999'999'976, up, 2'999'999'975},
        {3'000'000'000, 40'000, page_down, 40'025},
    };
    for (const auto& c : cases) {
        // Called without a height, which means a page of 25 rows; the next test passes the height.
        EXPECT_EQ(move_top_line(c.top, c.count, c.key), c.moved)
            << "n = " << c.count << ", t = " << c.top << ", key "
            << testing::PrintToString(c.key);
    }
}

// The height sets both the step of a page and the last top line, which is count - rows + 1. With
// 24 rows and 100 lines that is 77, so Page Down goes from 1 to 25 but from 73 only to 77. The
// 25-row cases at the end must agree with the table above.
TEST(KeyTable, ShorterPagesMoveByTheirOwnHeight) {
    const struct {
        int rows;
        LineNumber count;
        LineNumber top;
        std::string key;
        LineNumber moved;
    } cases[] = {
        {24, 24, 1, end, 1},        {24, 24, 1, down, 1},      {24, 25, 1, end, 2},
        {24, 25, 1, page_down, 2},  {24, 100, 1, page_down, 25}, {24, 100, 25, page_down, 49},
        {24, 100, 73, page_down, 77}, {24, 100, 77, page_down, 77}, {24, 100, 40, end, 77},
        {24, 100, 77, down, 77},    {24, 100, 76, down, 77},   {24, 100, 25, page_up, 1},
        {24, 100, 30, page_up, 6},  {24, 100, 24, page_up, 1},
        {20, 20, 1, page_down, 1},  {20, 21, 1, page_down, 2}, {20, 100, 1, page_down, 21},
        {20, 100, 70, page_down, 81}, {20, 100, 80, end, 81},  {20, 100, 81, down, 81},
        {20, 100, 30, page_up, 10}, {20, 0, 1, end, 1},
        // The old screen's moves stay as they were.
        {25, 100, 1, page_down, 26}, {25, 100, 40, end, 76},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(move_top_line(c.top, c.count, c.key, c.rows), c.moved)
            << c.rows << " rows, n = " << c.count << ", t = " << c.top << ", key "
            << testing::PrintToString(c.key);
    }
}

TEST(KeyTable, ATopLineIsClampedToTheNewHeight) {
    const struct {
        LineNumber top, count;
        int rows;
        LineNumber clamped;
    } cases[] = {
        {76, 100, 25, 76}, {77, 100, 25, 76}, {77, 100, 24, 77}, {81, 100, 20, 81},
        {81, 100, 24, 77}, {40, 100, 20, 40}, {1, 10, 20, 1},    {5, 10, 24, 1},
        {1, 0, 25, 1},     {0, 100, 25, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clamp_top_line(c.top, c.count, c.rows), c.clamped)
            << "t = " << c.top << ", n = " << c.count << ", " << c.rows << " rows";
    }
}

TEST(KeyTable, ANumberGoesToThatLineOrShare) {
    const struct {
        LineNumber count;
        std::string key;
        LineNumber number;
        LineNumber top;
    } cases[] = {
        {100, "g", 40, 40},   {100, "G", 40, 40},  {100, "g", 90, 76}, {100, "G", 0, 1},
        {100, "g", 1, 1},     {100, "g", 999'999'999'999'999, 76},
        {100, "%", 50, 50},   {100, "%", 0, 1},    {100, "%", 100, 76}, {100, "%", 250, 76},
        {1000, "%", 33, 330}, {10, "g", 5, 1},     {10, "%", 90, 1},    {0, "G", 3, 1},
        {3'000'000'000, "%", 50, 1'500'000'000},
        // Keys that take no number keep the top line.
        {100, "x", 40, 7},
    };
    for (const auto& c : cases) {
        // The 7 is the top line before the key. It lies away from the other results, so the row
        // with "x" shows that the old line comes back unchanged.
        EXPECT_EQ(numbered_top_line(7, c.count, c.key, c.number), c.top)
            << c.number << c.key << " of " << c.count;
    }
}

// The last line shown is the smaller of top + rows - 1 and the count: 26 + 25 - 1 = 50 of 1234,
// but 10 in a file of 10 lines. The name comes in as UTF-8 and goes out in the console's code
// page, where the first letter is the one byte 0x9A.
TEST(StatusLine, TheLinesShownTheKeysAndAsMuchOfTheNameAsFits) {
    const std::string keys = "Esc/q Ende  h Hilfe  P Palette";
    EXPECT_EQ(status_line("brief.txt", 26, 1234, 25), "  brief.txt  Zeilen 26-50 von 1234  " + keys);
    EXPECT_EQ(status_line("brief.txt", 1, 10, 25), "  brief.txt  Zeilen 1-10 von 10  " + keys);
    EXPECT_EQ(status_line("", 1, 0, 25), "  keine Zeilen  " + keys);
    EXPECT_EQ(status_line("\u00DCbersicht.txt", 1, 1, 25),
              "  \x9A" "bersicht.txt  Zeilen 1-1 von 1  " + keys);
    // A long name keeps its end; the row never grows past 80 columns.
    const std::string long_name = "/home/anwender/archiv/texte/sehr/tief/brief.txt";
    // The fixed parts take 61 columns: 2 blanks in front, 29 for the line numbers with the blanks
    // around them, and 30 for the keys. That leaves 19 for a name of 47 characters, so three dots
    // and its last 16 characters are shown.
    const std::string shown = status_line(long_name, 2976, 3000, 25);
    EXPECT_EQ(shown.size(), 80u);
    EXPECT_EQ(shown.substr(0, 5), "  ...");
    EXPECT_NE(shown.find("/brief.txt  Zeilen 2976-3000 von 3000  " + keys), std::string::npos);
    // With numbers of ten digits the fixed parts take 79 of the 80 columns, which leaves hardly
    // any room for a name. The length therefore has just an upper bound here, and the numbers must
    // come through whole.
    const std::string huge = status_line(long_name, 2'999'999'976, 3'000'000'000, 25);
    EXPECT_LE(huge.size(), 80u);
    EXPECT_NE(huge.find("Zeilen 2999999976-3000000000 von 3000000000"), std::string::npos);
}

// Takes a picture of the screen at every key wait, that is once per frame and once per
// panel.
class RecordingConsole : public console::ModelConsole {
public:
    // Records before asking for the key, so a frame shows the outcome of what was read before it:
    // frames[0] is the start page, and frames[n] follows the n-th key. A resize or the passing of
    // time queued among the keys gets a frame in the same way.
    std::string wait_key() override {
        frames.push_back(picture_of(*this));
        return ModelConsole::wait_key();
    }
    std::vector<ScreenPicture> frames;
};

// Each line tells its own number, so the text in row 1 gives the top line of a frame.
std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Runs the loop to its end and keeps the console for the checks afterwards. Keys and resizes
// queued on console_ before run() are read ahead of the keys passed to it.
class ViewingLoop : public testing::Test {
protected:
    void run(const std::vector<std::string>& file, const std::vector<std::string>& keys) {
        // The loop has to clear these dots itself. Tests that compare whole pictures would show
        // any that were left.
        testing_support::fill_with_dots(console_);
        for (const auto& key : keys) console_.press(key);
        const LineStore lines = LineStore::from_lines(file);
        run_viewing_loop(lines, slots_, console_);
    }

    // The text in row `row`, columns 3 to 78, of every recorded frame.
    std::vector<std::string> rows_seen(int row) const {
        std::vector<std::string> rows;
        for (const auto& frame : console_.frames) {
            // Column 3 is index 2. `row` must exist in every frame: a row that a shorter text mode
            // lacks is an empty string in the picture, and substr(2) on it throws.
            const std::string text = frame.glyphs[row - 1].substr(2, 76);
            rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
        }
        return rows;
    }

    RecordingConsole console_;
    SlotTable slots_;
};

TEST_F(ViewingLoop, DrawsAPageAfterEveryKeyUntilEsc) {
    run(numbered_lines(100), {page_down, page_down, page_down, page_down, "x", left,
                              zero_zero, page_up, end, home, esc, down});
    EXPECT_EQ(rows_seen(1), (std::vector<std::string>{"line 1", "line 26", "line 51", "line 76",
                                                       "line 76", "line 76", "line 76",
                                                       "line 76", "line 51", "line 76",
                                                       "line 1"}));
    EXPECT_EQ(console_.keys_left(), 1u);
}

TEST_F(ViewingLoop, ClearsOnceAndStartsEveryPageIn15) {
    // The page ends in colour 12; the next frame must start in 15 again, and the mark in
    // column 80 of row 1 stays after the page moved on.
    std::vector<std::string> file = numbered_lines(40);
    // 77 visible characters from column 3 fill columns 3 to 79, one more than the page's text has,
    // and the mark goes to column 80. The definition after them shows nothing and, as slots_ is
    // empty, leaves the colour at 15.
    file[0] = visible_text(77) + "\xA2" "999999999";
    file[19] = "\xA1" "c" "line 20";
    run(file, {"x", down});
    ASSERT_EQ(console_.frames.size(), 3u);
    ScreenPicture first = ScreenPicture::filled(' ', 15);
    first.put(1, 3, visible_text(77) + "\xAE", 15);
    for (int r = 2; r <= 25; ++r) first.put(r, 3, page_row(file[r - 1]), r < 20 ? 15 : 12);
    // Puts row 20 again without the two code bytes, which the loop above copied along with
    // file[19].
    first.put(20, 3, page_row("line 20"), 12);
    EXPECT_EQ(console_.frames[0].glyph_text(), first.glyph_text());
    EXPECT_EQ(console_.frames[0].colour_text(), first.colour_text());
    // "x" draws the same page once more. If the 12 in force at the end of the first drawing
    // carried over, rows 1 to 19 would now be in 12.
    EXPECT_EQ(console_.frames[1].colour_text(), first.colour_text());

    ScreenPicture moved = ScreenPicture::filled(' ', 15);
    // The 77th character and the mark remain from the page before: a new page rewrites columns 3
    // to 78, and the screen is not cleared again between pages.
    moved.put(1, 79, visible_text(77).substr(76) + "\xAE", 15);
    for (int r = 1; r <= 25; ++r) moved.put(r, 3, page_row(file[r]), r < 19 ? 15 : 12);
    moved.put(19, 3, page_row("line 20"), 12);
    EXPECT_EQ(console_.frames[2].glyph_text(), moved.glyph_text());
    EXPECT_EQ(console_.frames[2].colour_text(), moved.colour_text());
}

TEST_F(ViewingLoop, TheKeyThatClosesThePanelIsNotActedOn) {
    slots_.entry(2) = "!";
    run(numbered_lines(100), {"P", esc, down, "p", down, esc, page_down});
    // Frames: page 1, panel, page 1 again, page 2, panel, page 2 again; then Esc leaves.
    EXPECT_EQ(rows_seen(1), (std::vector<std::string>{"line 1", "line 1", "line 1", "line 2",
                                                       "line 2", "line 2"}));
    const std::string panel_row = "\xB3   2 \xDB\xDB\xDB\xDB\xDB \xB3";
    EXPECT_EQ(console_.frames[1].glyphs[6].substr(2, 13), panel_row);
    // The panel is 13 columns wide from column 3, and the page's text stays visible to its right.
    // Of the 76 columns of text 63 remain, and the two blanks are columns 79 and 80.
    EXPECT_EQ(console_.frames[1].glyphs[6].substr(15), page_row("line 7").substr(13) + "  ");
    // The next page removes the panel.
    EXPECT_EQ(rows_seen(7)[2], "line 7");
    EXPECT_EQ(console_.keys_left(), 1u);
}

// Resizes wait in the same queue as keys, so each has its own frame. With 24 rows Page Down goes
// from 1 to 25 and End to 77; at 25 rows the last top line is 76, and at 20 rows it is 81. Page
// Down after Home goes to 26, which shows that the step follows the new height as well.
TEST_F(ViewingLoop, AShorterPageMovesByItsHeightAndFollowsTheWindow) {
    console_.screen().set_rows(24);
    for (const auto& key : {page_down, end}) console_.press(key);
    console_.resize_to(25);  // the top line 77 is kept, then clamped to 76
    console_.press(home);
    console_.press(page_down);
    console_.resize_to(20);  // 26 is kept: it fits
    console_.press(end);
    console_.press(esc);
    const LineStore lines = LineStore::from_lines(numbered_lines(100));
    // Called here instead of through run(), which passes no name for the status row.
    run_viewing_loop(lines, slots_, console_, "brief.txt");
    EXPECT_EQ(rows_seen(1), (std::vector<std::string>{"line 1", "line 25", "line 77", "line 76",
                                                       "line 1", "line 26", "line 26",
                                                       "line 81"}));
    // Whatever the height, the last line of the file must stand in the last row: row 24 here, then
    // rows 25 and 20.
    EXPECT_EQ(console_.frames[2].glyphs[23].substr(2, 8), "line 100");
    EXPECT_EQ(console_.frames[3].glyphs[24].substr(2, 8), "line 100");
    EXPECT_EQ(console_.frames[7].glyphs[19].substr(2, 8), "line 100");
    EXPECT_EQ(console_.status().substr(0, 37), "  brief.txt  Zeilen 81-100 von 100  E");
}

// Eleven keys give twelve frames, as no Esc is among them: the last frame is the wait at which the
// model console supplies its own.
TEST_F(ViewingLoop, ThePagerKeysMoveAsTheOldOnes) {
    run(numbered_lines(100), {" ", " ", "b", "j", "j", "k", "G", ">", "g", "G", "<"});
    EXPECT_EQ(rows_seen(1), (std::vector<std::string>{"line 1", "line 26", "line 51", "line 26",
                                                       "line 27", "line 28", "line 27",
                                                       "line 76", "line 76", "line 1",
                                                       "line 76", "line 1"}));
}

TEST_F(ViewingLoop, DigitsWaitForGOrPercentAndEscForgetsThem) {
    run(numbered_lines(100), {"4", "0", "g", "1", "2", esc, down, "5", "0", "%", "9", "x",
                              "G", "3", "3", "3", "G"});
    // Frames after: 4, 0, g, 1, 2, Esc (forgets, stays), Down (one line), 5, 0, %, 9,
    // x (forgets), G (no number: End), 3, 3, 3, G.
    EXPECT_EQ(rows_seen(1), (std::vector<std::string>{"line 1", "line 1", "line 1", "line 40",
                                                       "line 40", "line 40", "line 40",
                                                       "line 41", "line 41", "line 41",
                                                       "line 50", "line 50", "line 50",
                                                       "line 76", "line 76", "line 76",
                                                       "line 76", "line 76"}));
    // Shows that the Esc after "12" was used up by the number: had it ended the run, the keys
    // behind it would still be queued.
    EXPECT_EQ(console_.keys_left(), 0u);
}

TEST_F(ViewingLoop, TheHelpScreenCoversThePageUntilAKeyThatDoesNothingElse) {
    run(numbered_lines(100), {"h", esc, "h", down, down});
    ASSERT_EQ(console_.frames.size(), 6u);
    // Frames: page, help, page, help, page (the Down closed it), page 2.
    const auto& help = console_.frames[1];
    EXPECT_NE(help.glyph_text().find("\xDA\xC4 Tasten \xC4"), std::string::npos);
    EXPECT_NE(help.glyph_text().find("Leertaste"), std::string::npos);
    // The same place in both frames shows that the help is drawn alike the second time. The check
    // before this one has made sure that the word is there at all; otherwise two failed searches
    // would count as equal.
    EXPECT_EQ(help.glyph_text().find("Leertaste"), console_.frames[3].glyph_text().find("Leertaste"));
    for (int r = 1; r <= 25; ++r) {
        // Only columns 3 to 78 are covered, which the next page rewrites.
        EXPECT_EQ(help.glyphs[r - 1].substr(0, 2), console_.frames[0].glyphs[r - 1].substr(0, 2));
        // Index 78 is column 79, the first one to the right of the page's text.
        EXPECT_EQ(help.glyphs[r - 1].substr(78), console_.frames[0].glyphs[r - 1].substr(78));
    }
    // Nothing of the help may remain once the page is drawn over it.
    EXPECT_EQ(console_.frames[2].glyph_text(), console_.frames[0].glyph_text());
    // In the two help frames row 1 belongs to the help, so they are compared with themselves and
    // only the page frames count.
    EXPECT_EQ(rows_seen(1), (std::vector<std::string>{"line 1", rows_seen(1)[1], "line 1",
                                                       rows_seen(1)[3], "line 1", "line 2"}));
}

TEST_F(ViewingLoop, ThePanelStaysOpenThroughAResize) {
    slots_.entry(2) = "!";
    console_.press("P");
    console_.resize_to(24);
    console_.resize_to(21);
    console_.press(down);  // closes the panel only
    console_.press(down);
    // Adds no keys: what was queued above is what the loop reads.
    run(numbered_lines(100), {});
    // Frames: page, panel, panel at 24 rows, panel at 21 rows, page, page 2.
    ASSERT_EQ(console_.frames.size(), 6u);
    const std::string panel_row = "\xB3   2 \xDB\xDB\xDB\xDB\xDB \xB3";
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(console_.frames[frame].glyphs[6].substr(2, 13), panel_row) << frame;
    }
    EXPECT_EQ(console_.frames[3].glyphs[20].substr(2, 8), "line 21 ");
    // Index 21 is row 22, which a screen of 21 rows lacks. It is empty rather than blank, so this
    // also shows that the picture was taken at the new height.
    EXPECT_EQ(console_.frames[3].glyphs[21], "");
    EXPECT_EQ(rows_seen(1).back(), "line 2");
    EXPECT_EQ(rows_seen(7)[4], "line 7");
}

TEST_F(ViewingLoop, EqualsTellsTheFileAndLinesUntilTheNextKeyWhichActs) {
    for (const auto& key : {"=", "j"}) console_.press(key);
    const LineStore lines = LineStore::from_lines(numbered_lines(100));
    run_viewing_loop(lines, slots_, console_, "brief.txt");
    ASSERT_EQ(console_.frames.size(), 3u);
    EXPECT_EQ(console_.frames[1].glyphs[24], "  " + page_row("brief.txt  Zeilen 1-25 von 100") + "  ");
    EXPECT_EQ(console_.frames[0].glyphs[24], "  " + page_row("line 25") + "  ");
    EXPECT_EQ(console_.frames[2].glyphs[0].substr(2, 6), "line 2");
    EXPECT_EQ(console_.frames[2].glyphs[24], "  " + page_row("line 26") + "  ");
}

// With no lines the top line stays at 1 whatever the key, and the rows come out as blanks, not as
// the dots put there before. Three keys give four frames, counting the wait that ends the run.
TEST_F(ViewingLoop, EmptyFileShowsBlankRows) {
    run({}, {down, end, page_down});
    ASSERT_EQ(console_.frames.size(), 4u);
    const ScreenPicture blank = ScreenPicture::filled(' ', 15);
    for (const auto& frame : console_.frames) EXPECT_EQ(frame.glyph_text(), blank.glyph_text());
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// The keys that type `text`, one character each.
std::vector<std::string> typed(std::string_view text) {
    std::vector<std::string> keys;
    for (const char c : text) keys.emplace_back(1, c);
    return keys;
}

// The keys of a whole search: the mark that opens the prompt, one key for each character, then
// Enter. With an empty text just the mark and Enter are left, which repeats the last search in the
// direction of the mark.
std::vector<std::string> searching(char mark, std::string_view text) {
    std::vector<std::string> keys{std::string(1, mark)};
    for (auto& key : typed(text)) keys.push_back(key);
    keys.emplace_back("\r");
    return keys;
}

// Joins two sequences of keys. `a` is a copy, so a sequence kept in a variable, such as `first`,
// can start several runs. The operands are standard types, for which argument-dependent lookup
// would search std; the operator is found because the tests share its namespace.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the last row, the status row and the cursor show at every key wait.
class PromptRecorder : public console::ModelConsole {
public:
    struct Wait {
        std::string last_row;
        std::string status;
        // Empty while no cursor is shown, which tells a page from an open prompt.
        std::optional<console::CursorPlace> cursor;
    };
    // Notes the state before the key is taken, so waits[n] shows what the first n keys led to. The
    // last row is found through page_rows(), so it is the page's own last row even when a status
    // row stands below it.
    std::string wait_key() override {
        std::string row;
        for (int c = 3; c <= 78; ++c) row += static_cast<char>(screen().cell(page_rows(), c).glyph);
        waits.push_back({row.substr(0, row.find_last_not_of(' ') + 1), status(), shown_cursor()});
        return ModelConsole::wait_key();
    }
    std::vector<Wait> waits;
};

// Runs the loop on a fresh console until the keys are used up; the screen then shows the
// last frame.
class Searching : public testing::Test {
protected:
    void run(const std::vector<std::string>& keys) {
        console_ = std::make_unique<PromptRecorder>();
        for (const auto& key : keys) console_->press(key);
        run_viewing_loop(lines_, slots_, *console_, "suche.txt");
    }
    std::string row_text(int row) const {
        std::string text;
        for (int c = 3; c <= 78; ++c) text += static_cast<char>(console_->screen().cell(row, c).glyph);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // "#" for each highlighted cell of the row, "." for the others.
    std::string lit(int row) const {
        // Counts from column 1, whereas row_text starts at column 3, so a match at the start of a
        // line has two dots before it. With no highlighted cell npos + 1 wraps round to 0 and the
        // result is empty.
        std::string cells;
        for (int c = 1; c <= 80; ++c) {
            cells += console::is_highlight(console_->screen().cell(row, c).attribute) ? '#' : '.';
        }
        return cells.substr(0, cells.find_last_of('#') + 1);
    }

    static LineStore file() {
        std::vector<std::string> lines;
        for (int i = 1; i <= 200; ++i) lines.push_back("line " + std::to_string(i));
        lines[2] = "Rech\xA1" "2nung";
        lines[119] = "zwei: Rechnung, rechnung";
        lines[189] = "RECHNUNG";
        lines[194] = "f\x81r M\x81ller";
        return LineStore::from_lines(lines);
    }

    LineStore lines_ = file();
    SlotTable slots_;
    std::unique_ptr<PromptRecorder> console_;
};

TEST_F(Searching, FindsOnThePageFurtherOnAndBackwardsAndHighlightsTheMatches) {
    const auto first = searching('/', "rechnung");
    run(first);
    EXPECT_EQ(row_text(1), "Rechnung");  // line 3, the word split by a code
    EXPECT_EQ(lit(1), "..########");
    run(first + std::vector<std::string>{"n"});
    EXPECT_EQ(row_text(1), "zwei: Rechnung, rechnung");
    // Both spellings are lit, since a search text in small letters ignores case. The first eight
    // dots are the two margin columns and the six characters of "zwei: ".
    EXPECT_EQ(lit(1), "........########..########");
    // The last match of the file stands on the last page: the top line stops there.
    run(first + std::vector<std::string>{"n", "n"});
    EXPECT_EQ(row_text(1), "line 176");
    EXPECT_EQ(lit(15), "..########");
    // From there the page's own match is not found again, and nothing is left.
    run(first + std::vector<std::string>{"n", "n", "n"});
    EXPECT_EQ(row_text(1), "line 176");
    EXPECT_EQ(row_text(25), "Nicht gefunden: rechnung");
    EXPECT_EQ(lit(15), "..########");
    // The next key clears the message and acts.
    run(first + std::vector<std::string>{"n", "n", "n", "k"});
    EXPECT_EQ(row_text(1), "line 175");
    EXPECT_EQ(row_text(25), "line 199");
    // Backwards from the last match; an empty text repeats the last search.
    run(first + std::vector<std::string>{"n", "n", "N"});
    EXPECT_EQ(row_text(1), "zwei: Rechnung, rechnung");
    run(first + std::vector<std::string>{"n", "n", "N"} + searching('?', ""));
    EXPECT_EQ(row_text(1), "Rechnung");
    // After "?", "N" goes forwards and "n" backwards.
    run(first + searching('?', "") + std::vector<std::string>{"N"});
    EXPECT_EQ(row_text(1), "zwei: Rechnung, rechnung");
    run(first + searching('?', "") + std::vector<std::string>{"N", "n"});
    EXPECT_EQ(row_text(1), "Rechnung");
}

// One capital in the search text is enough to make case count for the whole of it. The checks come
// in pairs, a text that must match and one that must not.
TEST_F(Searching, ACapitalMakesTheCaseCountAndUmlautsAreLetters) {
    run(searching('/', "RECHNUNG"));
    EXPECT_EQ(row_text(1), "line 176");
    run(searching('/', "RECHNUNG") + searching('?', "Rechnung"));
    EXPECT_EQ(row_text(1), "zwei: Rechnung, rechnung");
    EXPECT_EQ(lit(1), "........########");
    run(searching('/', "M\x9ALLER"));
    EXPECT_EQ(row_text(25), "Nicht gefunden: M\x9ALLER");
    EXPECT_EQ(row_text(1), "line 1");
    run(searching('/', "m\x81ller"));
    EXPECT_EQ(row_text(1), "line 176");
    EXPECT_EQ(lit(20), "......######");
}

TEST_F(Searching, ThePromptEditsAndEscCancelsIt) {
    // Backspace takes back a character; Esc leaves the page and the search as they were.
    run(searching('/', "recx\x08hnung"));
    EXPECT_EQ(row_text(1), "Rechnung");
    run(std::vector<std::string>{"/"} + typed("zwei"));
    // The wait after the last key typed: the model's Esc then cancels the prompt.
    ASSERT_EQ(console_->waits.size(), 7u);
    const auto& prompt = console_->waits[5];
    EXPECT_EQ(prompt.last_row, "/zwei");
    ASSERT_TRUE(prompt.cursor.has_value());
    EXPECT_EQ(prompt.cursor->row, 25);
    // The mark stands in column 3 and the four letters in columns 4 to 7, so the cursor waits in
    // column 8 for the next one.
    EXPECT_EQ(prompt.cursor->column, 8);
    run(std::vector<std::string>{"/"} + typed("zwei") + std::vector<std::string>{esc, "n"});
    EXPECT_EQ(row_text(1), "line 1");
    EXPECT_EQ(row_text(25), "line 25");
    EXPECT_FALSE(console_->shown_cursor().has_value());
    // Neither Esc leaves the viewer: the keys after them are still read.
    EXPECT_EQ(console_->keys_left(), 0u);
}

TEST_F(Searching, WithAStatusRowThePromptAndMessagesGoThere) {
    // Builds its own console, because run() makes a new one and would lose the status row set
    // here.
    console_ = std::make_unique<PromptRecorder>();
    console_->set_status_row_shown(true);
    for (const auto& key : std::vector<std::string>{"/"} + typed("nix")) console_->press(key);
    run_viewing_loop(lines_, slots_, *console_, "suche.txt");
    // Four keys and the model's two Escs; waits[4] is the one with the whole text typed.
    ASSERT_EQ(console_->waits.size(), 6u);
    const auto& prompt = console_->waits[4];
    EXPECT_EQ(prompt.status, "  /nix");
    // Row 26 is the status row below the 25 rows of the page, so the page's last row keeps its
    // text while the prompt is open.
    EXPECT_EQ(prompt.cursor->row, 26);
    EXPECT_EQ(prompt.last_row, "line 25");
}

TEST_F(Searching, AStoppedSearchLeavesThePageWhereItWas) {
    console_ = std::make_unique<PromptRecorder>();
    // Asked for before the loop runs, so that the search is stopped when it begins its task.
    console_->stop_task();
    for (const auto& key : std::vector<std::string>{" "} + searching('/', "zwei") +
                               std::vector<std::string>{"n"}) {
        console_->press(key);
    }
    run_viewing_loop(lines_, slots_, *console_, "suche.txt");
    // The search was stopped; "n" then has nothing to repeat.
    EXPECT_EQ(row_text(1), "line 26");
    EXPECT_EQ(lit(1), "");
    // The one task is the search; "n" begins none, as a stopped search is not kept for repeating.
    // A task that is stopped must still be ended, so both counts are 1.
    EXPECT_EQ(console_->tasks_begun(), 1);
    EXPECT_EQ(console_->tasks_ended(), 1);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Three files, the second of which cannot be shown.
class ThreeFiles : public FileShelf {
public:
    std::size_t count() const override { return 3; }
    // Notes each index asked for, failed ones too, so a test can tell which files were tried and
    // in what order. A failure is returned as the text of its report. The views hold pointers to
    // this object's own lines and slots, so the shelf has to outlive the loop.
    Result<FileView, std::string> show(std::size_t index, console::Console&) override {
        shown.push_back(index);
        if (index == 1) return std::string("Error 15 in b.txt");
        return FileView{index == 0 ? &a : &c, &slots, index == 0 ? "a.txt" : "c.txt"};
    }
    LineStore a = LineStore::from_lines(numbered_lines(100));
    LineStore c = LineStore::from_lines({"c 1", "c 2"});
    SlotTable slots;
    std::vector<std::size_t> shown;
};

TEST(SeveralFiles, ColonNAndPGoFromFileToFileEachWhereItWasLeft) {
    RecordingConsole console;
    for (const auto& key : {"j", "j", ":", "n", ":", "n"}) console.press(key);
    // The passing of time is queued between the keys and gets its own frame: frame 6 shows the
    // notice of the switch, and frame 7 the blank last row that c.txt, with its two lines, has
    // there.
    console.pass_time();
    for (const auto& key : {":", "p", ":", "p", "x", ":", "x"}) console.press(key);
    ThreeFiles files;
    // The first file is shown by the caller, and the loop gets its index and its view. This call
    // accounts for the first 0 in `shown`.
    run_viewing_loop(files, 0, files.show(0, console).value(), console);
    std::vector<std::string> first_rows, last_rows;
    for (const auto& frame : console.frames) {
        first_rows.push_back(frame.glyphs[0].substr(2, 6));
        const std::string last = frame.glyphs[24].substr(2, 76);
        last_rows.push_back(last.substr(0, last.find_last_not_of(' ') + 1));
    }
    // Frames after: (start), j, j, :, n (b fails: its report, a stays), :, n (c, past b),
    // the notice's time, :, p (a again, past b, at its line 3), :, p (no file before a),
    // x, :, x (the colon forgotten, x ignored).
    EXPECT_EQ(first_rows, (std::vector<std::string>{"line 1", "line 2", "line 3", "line 3",
                                                     "line 3", "line 3", "c 1   ", "c 1   ",
                                                     "c 1   ", "line 3", "line 3", "line 3",
                                                     "line 3", "line 3", "line 3"}));
    EXPECT_EQ(last_rows[3], ":");
    EXPECT_EQ(last_rows[4], "Error 15 in b.txt");
    EXPECT_EQ(last_rows[6], "Datei 3 von 3: c.txt");
    EXPECT_EQ(last_rows[7], "");
    EXPECT_EQ(last_rows[9], "Datei 1 von 3: a.txt");
    EXPECT_EQ(last_rows[11], "Keine vorige Datei");
    EXPECT_EQ(last_rows[12], "line 27");
    EXPECT_EQ(last_rows[14], "line 27");
    // File 1 is asked for once: after its failure it is skipped going forwards and also on the way
    // back from file 2 to file 0. The last ":p" asks for nothing, as no file comes before the
    // first.
    EXPECT_EQ(files.shown, (std::vector<std::size_t>{0, 1, 2, 0}));
}

// As b.txt fails, the second ":n" brings c.txt, and the status row gives its place among all three
// files, the failed one included.
TEST(SeveralFiles, TheStatusRowTellsWhichFileOfHowMany) {
    RecordingConsole console;
    console.set_status_row_shown(true);
    for (const auto& key : {":", "n", ":", "n"}) console.press(key);
    ThreeFiles files;
    run_viewing_loop(files, 0, files.show(0, console).value(), console);
    EXPECT_EQ(console.status().substr(0, 37), "  c.txt (3/3)  Zeilen 1-2 von 2  Esc/");
    // With a status row, the switch leaves the last row to the page.
    EXPECT_EQ(console.frames.back().glyphs[24].substr(2, 5), "     ");
}

}  // namespace
}  // namespace viewer
