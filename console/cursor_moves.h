// The shortest bytes that take the terminal's cursor from one cell of the page to another.
//
// Besides the absolute move (CUP) only controls that xterm, tmux and VTE all implement as
// ECMA-48 has them: carriage return, backspace, carriage return with line feed, and the
// relative and column moves CUF, CUB, CUD, CUU and CHA. A line feed always follows a carriage
// return, so it lands in column 1 whether or not the terminal turns it into both; it is never
// sent from row 25, where it would scroll. Rows and columns are 1-based.
#pragma once

#include <cstddef>
#include <string>

namespace console {

struct CursorPlace {
    int row = 0;     // 0: not known
    int column = 0;  // 0: not known
    friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

// Nothing when `from` is `to`; the absolute move when `from` is not known.
void append_cursor_move(CursorPlace from, CursorPlace to, std::string& out);

// How many bytes append_cursor_move() sends.
std::size_t cursor_move_size(CursorPlace from, CursorPlace to);

}  // namespace console
