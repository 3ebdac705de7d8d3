// The palette panel: one row per colour slot over the page, then one key that closes it.
//
// Slot s has row 5 + s, columns 3..15. A slot's state is told by the length of its entry
// alone: one character is shown as reserved, two or more as defined, none as free. A free
// row is drawn in whatever colour is in force, so the page's last colour, or the nearest
// used slot above it, frames it.
#pragma once

#include "console/console.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// Draws the 15 slot rows.
void draw_palette_panel(const SlotTable& slots, console::Console& console);

// Draws the 15 slot rows and waits for one key, which is not passed on.
void show_palette_panel(const SlotTable& slots, console::Console& console);

}  // namespace viewer
