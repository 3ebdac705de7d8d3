// The palette panel: one row per colour slot over the page, then one key that closes it.
#pragma once

#include "console/console.h"
#include "viewer/slot_table.h"

namespace viewer {

void show_palette_panel(const SlotTable& slots, console::Console& console);

}  // namespace viewer
