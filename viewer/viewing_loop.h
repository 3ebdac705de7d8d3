// The viewing loop: a page per frame, one key per frame, until Esc (or q).
//
// Keys are compared as whole texts: "P" (the byte 80) opens the panel, while Down is the
// two bytes 0, 80.
#pragma once

#include <string_view>

#include "console/console.h"
#include "viewer/line_store.h"
#include "viewer/slot_table.h"

namespace viewer {

enum class KeyAction {
    none,
    leave,
    line_up,
    line_down,
    page_up,
    page_down,
    first_page,
    last_page,
    palette_panel,
};

// What a key (its whole text) does; keys outside the table do nothing.
KeyAction key_action(std::string_view key);

// The top line after `key` (its whole text), for a file of `count` lines. The top line
// stays within 1..max(1, count - 24), so the last line never stands above row 25.
LineNumber move_top_line(LineNumber top, LineNumber count, std::string_view key);

void run_viewing_loop(const LineStore& lines, const SlotTable& slots, console::Console& console);

}  // namespace viewer
