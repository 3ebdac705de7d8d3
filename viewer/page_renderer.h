// The page renderer: draws the 25 rows that start at the top line, in the colours that
// the file's codes select, starting with the colour in force at the top line.
#pragma once

#include "console/console.h"
#include "viewer/line_store.h"
#include "viewer/slot_table.h"

namespace viewer {

// The colour in force where line `top` begins (15 when nothing above it sets one).
int colour_search(const LineStore& lines, const SlotTable& slots, LineNumber top);

// Draws the page for top line `top`. The foreground is expected to be 15 on entry; the
// colour in force at the end of row 25 is left set.
void draw_page(const LineStore& lines, const SlotTable& slots, LineNumber top,
               console::Console& console);

}  // namespace viewer
