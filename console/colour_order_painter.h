// Draws the changed cells of one row colour by colour, so that each colour goes out once
// rather than once for every run of it.
//
// One sweep from left to right writes the cells of each colour. Between them the cursor
// moves on, or the sweep writes over the cells in between where that is no longer and does
// no harm: over cells that a later sweep writes anyway, and over cells that show the same in
// the sweep's colours. The colours with the most cells go first, as they have the most cells
// of others to write over; the colours in force go first of all, as they need no change. A
// blank shows its background only, so the first sweep in its background writes it. Where
// the row ends in blanks of one background and any of them changed, they are erased at once.
#pragma once

#include <optional>
#include <string>

#include "console/pen.h"
#include "console/row_change.h"

namespace console {

// `last`: colours to end the row in where it has them, as the next row begins with them.
void paint_in_colour_order(const RowChange& change, const std::optional<ColourPair>& last, Pen& pen,
                     std::string& out);

}  // namespace console
