// The row where the viewer talks to the user: a message, a prompt, a search's progress.
//
// Where the window shows a status row below the page, that row; otherwise the page's last
// row, columns 3 to 78 only: the next page drawing rewrites exactly those, so the page
// comes back as it was, its outer columns untouched.
#pragma once

#include <string_view>

#include "console/console.h"

namespace viewer {

// Shows `text` (code page 437, cut to 76 characters) from column 3 of that row.
void show_last_row(std::string_view text, console::Console& console);

// The same, with the cursor shown just after the text until hide_typing_cursor().
void show_last_row_typing(std::string_view text, console::Console& console);

}  // namespace viewer
