// The page renderer: draws the page's rows (25, or the console's fewer) that start at the
// top line, in the colours that the file's codes select, starting with the colour in force
// at the top line.
//
// Every row starts in column 3. A plain line fills columns 3..78 as one text; a coded
// line writes its visible characters one by one, so that the console wraps them into the
// next row (scrolling the whole screen from the last row), and then ends with "\xAE" in
// column 80 or blanks up to column 78. Columns 1, 2, 79 and 80 keep whatever was last written there.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "viewer/grammar/visible_range.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// The colour in force where line `top` begins: 15 unless the nearest line above it that
// holds a marker byte sets one, read from its end towards its start.
int colour_search(const LineStore& lines, const SlotTable& slots, LineNumber top);

// The runs of a line's visible characters that show highlighted, in order.
using LineHighlights = std::function<std::vector<VisibleRange>(std::string_view line)>;

// Draws the page for top line `top`. The foreground is expected to be 15 on entry; the
// colour in force at the end of the last row is left set. With `highlights`, the cells of
// those characters show highlighted; nothing else about the page changes.
void draw_page(const LineStore& lines, const SlotTable& slots, LineNumber top,
               console::Console& console, const LineHighlights& highlights = {});

}  // namespace viewer
