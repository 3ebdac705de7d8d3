/*
 * Runs the viewer's start and end against a model console and checks the exit status, the text on
 * the screen and its colours. run_viewer gets a name, the console and, for piped text, a
 * descriptor to read; its result goes through end_of_run, which gives the status. The error report
 * and the exit sequence are called directly, without a run before them.
 */
#include "viewer/viewing_mode.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "console/model_console.h"
#include "tests/console/next_write.h"

namespace viewer {
namespace {

// Trailing blanks are cut. In a blank row find_last_not_of gives npos, and npos + 1 wraps round to
// 0, so the result is empty.
std::string row_text(const console::ModelConsole& console, int row) {
    std::string text;
    for (int c = 1; c <= console::screen_columns; ++c) {
        text += static_cast<char>(console.screen().cell(row, c).glyph);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(StandardInput, TheStreamIsShownAndTheTailIgnored) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The byte 0x1A ends the text, so the status row counts two lines and "danach" is not one of
    // them. The literals are split because a "c" or "da" right after a hexadecimal escape would be
    // read as part of it.
    const std::string text = "\xA1" "cvom Strom\r\nzweite\r\n\x1A" "danach\r\n";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The reader sees the end of the stream only when no write end is left open; without this
    // close it would wait for more.
    close(ends[1]);
    console::ModelConsole console;
    console.screen().set_rows(24);
    // With a descriptor given, the text comes from there and the name plays no part, as the status
    // row's "Standardeingabe" shows.
    const int status = end_of_run(run_viewer("nosuchfile", console, ends[0]), console);
    close(ends[0]);
    EXPECT_EQ(status, exit_viewed);
    EXPECT_EQ(console.status().substr(0, 38), "  Standardeingabe  Zeilen 1-2 von 2  E");
}

TEST(StandardInput, AFailedReadIsAnErrorStop) {
    console::ModelConsole console;
    // A folder can be opened for reading, but read() on it fails, which gives a failing stream on
    // demand.
    const int folder = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const int status = end_of_run(run_viewer("", console, folder), console);
    close(folder);
    EXPECT_EQ(status, exit_error_stop);
    EXPECT_EQ(row_text(console, 1).rfind("Error 75 in Standardeingabe", 0), 0u) << row_text(console, 1);
}

TEST(UsageScreen, ThreeLinesInGreyBelowOneInGreen) {
    console::ModelConsole console;
    // Starting in row 3 shows that the text is written from the cursor on, not from the top of the
    // screen.
    console.place_cursor(3, 1);
    const int status = end_of_run(run_viewer("   ", console), console);
    EXPECT_EQ(status, exit_usage);
    EXPECT_EQ(row_text(console, 3),
              "\xDC\xDC parlo0 \xDC\xDC\xDC schnellansicht f\x81r farbig formatierte texte "
              "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC kor/un \xDC\xDC");
    EXPECT_EQ(row_text(console, 3).size(), 77u);
    EXPECT_EQ(row_text(console, 4), "");
    EXPECT_EQ(row_text(console, 5), "Es mu\xE1 eine Textdatei als Parameter angegeben werden!");
    EXPECT_EQ(row_text(console, 6), "Dann kann mit den Pfeil- und Bild-Tasten gebl\x84ttert werden.");
    EXPECT_EQ(row_text(console, 7),
              "Mit der Taste [P] kann die Palette der benutzten Farben angezeigt werden.");
    EXPECT_EQ(console.screen().cell(3, 1).attribute, 0x0A);
    EXPECT_EQ(console.screen().cell(5, 1).attribute, 0x07);
    // Grey stays in force afterwards, so whatever writes next does not come out green.
    EXPECT_EQ(console.screen().attribute(), 0x07);
    // Blanks alone name no file, not even ".txt".
    EXPECT_EQ(row_text(console, 8), "ctview: keine Datei genannt");
    // Row 9 is next because the complaint in row 8 ended its line, unlike the report tested below.
    EXPECT_EQ(console::next_write(console.screen()).row, 9);
    EXPECT_EQ(console.keys_waited(), 0u);
}

TEST(ErrorReport, StartsOnAFreshLineAndStaysOpen) {
    console::ModelConsole console;
    console.set_colours(12, 0);
    // Leaves the cursor in the middle of row 1, so the report has to move to row 2 first, and has
    // to set grey over colour 12.
    console.write_text("prompt");
    write_complaint(error_report(ErrorStop{53, "in brief.txt"}), console);
    EXPECT_EQ(row_text(console, 2), "Error 53 in brief.txt");
    EXPECT_EQ(console.screen().cell(2, 1).attribute, 0x07);
    // Still row 2: the report does not end its line.
    EXPECT_EQ(console::next_write(console.screen()).row, 2);
}

TEST(ExitSequence, ClearsInGreyOnBlack) {
    console::ModelConsole console;
    console.set_colours(14, 3);
    console.write_text("page");
    run_exit_sequence(SavedPalette{}, console);
    // The cleared cell must carry grey on black as well, not the background 3 that was in force
    // before.
    EXPECT_EQ(console.screen().cell(1, 1), (console::Cell{' ', 0x07}));
    EXPECT_EQ(console::next_write(console.screen()).row, 1);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

}  // namespace
}  // namespace viewer
