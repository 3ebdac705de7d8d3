// The viewing loop: a page per frame, one key per frame, until Esc.
#pragma once

#include <string_view>

#include "console/console.h"
#include "viewer/line_store.h"
#include "viewer/slot_table.h"

namespace viewer {

// The top line after `key` (its whole text), for a file of `count` lines.
LineNumber move_top_line(LineNumber top, LineNumber count, std::string_view key);

void run_viewing_loop(const LineStore& lines, const SlotTable& slots, console::Console& console);

}  // namespace viewer
