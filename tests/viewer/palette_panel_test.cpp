/*
 * Checks the panel of fifteen colour slots by drawing it over a screen of dots and comparing the
 * whole screen, so a stray write outside the panel fails too. Each test fills slots_, then calls
 * show() with the colour the page left behind. A slot in use is drawn in its own colour, and a
 * free slot takes over whatever colour was last set, so the expected colours depend on the rows
 * above.
 */
#include "viewer/palette_panel.h"

#include <gtest/gtest.h>

#include "console/model_console.h"
#include "screen_picture.h"

namespace viewer {
namespace {

using testing_support::expect_screen;
using testing_support::ScreenPicture;

// Each of the three row forms is 13 characters wide and so covers columns 3 to 15.
const std::string free_row = "\xB3           \xB3";
const std::string defined_row = "\xB3 rgb \xDB\xDB\xDB\xDB\xDB \xB3";
std::string reserved_row(char digit) {
    return std::string("\xB3   ") + digit + " \xDB\xDB\xDB\xDB\xDB \xB3";
}

// Shows the panel over a dotted screen, with `colour_in_force` left by the page.
class PalettePanel : public testing::Test {
protected:
    void show(int colour_in_force) {
        testing_support::fill_with_dots(console_);
        console_.set_foreground(colour_in_force);
        show_palette_panel(slots_, console_);
    }

    console::ModelConsole console_;
    SlotTable slots_;
};

TEST_F(PalettePanel, NoSlotsInUseDrawsFreeRowsInTheColourInForce) {
    show(15);
    ScreenPicture expected = ScreenPicture::filled('.', 8);
    for (int row = 6; row <= 20; ++row) expected.put(row, 3, free_row, 15);
    expect_screen(console_, expected);
}

TEST_F(PalettePanel, RowFormsFollowTheEntryLength) {
    slots_.entry(1) = "!";
    slots_.entry(3) = "255000000";
    slots_.entry(7) = "7";  // a definition its line cut short to one character
    slots_.entry(10) = "!";
    slots_.entry(15) = "063";
    show(12);

    ScreenPicture expected = ScreenPicture::filled('.', 8);
    // Slot s stands on row s + 5. Slot 1 sets colour 1, which the free slot 2 on row 7 then keeps.
    expected.put(6, 3, reserved_row('1'), 1);
    expected.put(7, 3, free_row, 1);
    expected.put(8, 3, defined_row, 3);
    for (int row = 9; row <= 11; ++row) expected.put(row, 3, free_row, 3);
    // One character is enough for the reserved form, whatever it is; the three characters of slot
    // 15 already give the defined form.
    expected.put(12, 3, reserved_row('7'), 7);
    for (int row = 13; row <= 14; ++row) expected.put(row, 3, free_row, 7);
    expected.put(15, 3, reserved_row('a'), 10);
    for (int row = 16; row <= 19; ++row) expected.put(row, 3, free_row, 10);
    expected.put(20, 3, defined_row, 15);
    expect_screen(console_, expected);
}

TEST_F(PalettePanel, FreeRowsAtTheTopTakeThePagesLastColour) {
    slots_.entry(3) = "!";
    show(12);
    ScreenPicture expected = ScreenPicture::filled('.', 8);
    expected.put(6, 3, free_row, 12).put(7, 3, free_row, 12);
    expected.put(8, 3, reserved_row('3'), 3);
    for (int row = 9; row <= 20; ++row) expected.put(row, 3, free_row, 3);
    expect_screen(console_, expected);
    EXPECT_EQ(console::foreground_of(console_.screen().attribute()), 3);
}

TEST_F(PalettePanel, ConsumesExactlyOneKey) {
    // The key is two bytes, a zero and a letter, yet counts as one; the length is passed because
    // the string would otherwise end at the zero.
    console_.press(std::string("\0P", 2));
    console_.press("x");
    show(15);
    EXPECT_EQ(console_.keys_waited(), 1u);
    EXPECT_EQ(console_.keys_left(), 1u);
}

}  // namespace
}  // namespace viewer
