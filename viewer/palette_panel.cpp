/*
 * Draws one row per slot, from slot 1 up, choosing among three row texts by the length of the
 * slot's entry; showing the panel adds a wait for one key.
 */
#include "viewer/palette_panel.h"

#include <string>

namespace viewer {

namespace {

// Slots count from 1, so the first row drawn is 5 + 1 = 6.
constexpr int first_row_above = 5;
constexpr int panel_column = 3;

std::string reserved_row(int slot) {
    // Slot 10 prints as a and slot 15 as f: one digit keeps the row 13 bytes wide, like the two
    // fixed texts.
    return std::string("\xB3   ") + "0123456789abcdef"[slot] + " \xDB\xDB\xDB\xDB\xDB \xB3";
}

constexpr std::string_view defined_row = "\xB3 rgb \xDB\xDB\xDB\xDB\xDB \xB3";
constexpr std::string_view free_row = "\xB3           \xB3";

void draw_slot_row(const SlotTable& slots, int slot, console::Console& console) {
    console.place_cursor(first_row_above + slot, panel_column);
    const std::size_t length = slots.entry(slot).size();
    if (length == 0) {
        console.write_text(free_row);
        return;
    }
    console.set_foreground(slot);
    if (length == 1) {
        console.write_text(reserved_row(slot));
    } else {
        console.write_text(defined_row);
    }
}

}  // namespace

void draw_palette_panel(const SlotTable& slots, console::Console& console) {
    for (int slot = 1; slot <= slot_count; ++slot) draw_slot_row(slots, slot, console);
}

void show_palette_panel(const SlotTable& slots, console::Console& console) {
    draw_palette_panel(slots, console);
    // Any key closes the panel; which one does not matter.
    console.wait_key();
}

}  // namespace viewer
