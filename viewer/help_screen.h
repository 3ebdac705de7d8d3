// The help screen: every key of the viewer in a framed box over the page, like the palette
// panel, until one key closes it.
//
// The box keeps to columns 3..78, which every page drawing rewrites, so the page comes back
// whole once it is gone, its outer columns untouched.
#pragma once

#include "console/console.h"

namespace viewer {

// Draws the box in the middle of the page's rows, in colour 15 on 0.
void draw_help_screen(console::Console& console);

}  // namespace viewer
