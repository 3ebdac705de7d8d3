// Where the next byte written to a text screen lands, for tests: the screen keeps its
// cursor row and its pending wrap to itself, and both show here.
#pragma once

#include <cassert>
#include <string_view>

#include "console/cursor_moves.h"
#include "console/text_screen.h"

namespace console {

// Writes a byte in an attribute that no test uses to a copy of `screen` and finds it.
inline CursorPlace next_write(TextScreen screen) {
    constexpr char probe = '\x01';
    constexpr std::uint8_t probe_attribute = make_attribute(14, 7);
    screen.set_attribute(probe_attribute);
    screen.write_text(std::string_view(&probe, 1));
    CursorPlace found;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            if (screen.cell(row, column) == Cell{static_cast<std::uint8_t>(probe), probe_attribute}) {
                assert(found == CursorPlace{});
                found = {row, column};
            }
        }
    }
    return found;
}

}  // namespace console
