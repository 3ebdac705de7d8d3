// Draws the changed cells of one row from left to right as they come: the colours set
// wherever they differ from those in force, the cursor moved wherever a run of changed cells
// begins.
#pragma once

#include <string>

#include "console/pen.h"
#include "console/row_change.h"

namespace console {

void paint_in_column_order(const RowChange& change, Pen& pen, std::string& out);

}  // namespace console
