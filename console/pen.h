// What the terminal does with the next glyph, as far as the bytes sent to it tell: where its
// cursor stands and which colours it writes with.
//
// After a glyph in column 80 terminals differ (a pending wrap, or a window wider than the
// page), so the cursor is then not known and the next cell is reached by an absolute move.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cursor_moves.h"
#include "console/terminal_colour.h"

namespace console {

struct Pen {
    CursorPlace cursor{};
    std::optional<TerminalColour> foreground;  // none: not known
    std::optional<TerminalColour> background;  // none: not known
};

inline void move_pen(Pen& pen, CursorPlace to, std::string& out) {
    if (pen.cursor == to) return;
    append_cursor_move(pen.cursor, to, out);
    pen.cursor = to;
}

// The SGR for whichever of the colours differ from the pen's.
void send_pen_colours(Pen& pen, const std::optional<TerminalColour>& foreground,
                      TerminalColour background, std::string& out);

// Sets the background and, where one is given, the foreground; only what differs goes out.
inline void set_pen_colours(Pen& pen, const std::optional<TerminalColour>& foreground,
                            TerminalColour background, std::string& out) {
    if (pen.background == background && (!foreground || pen.foreground == foreground)) return;
    send_pen_colours(pen, foreground, background, out);
}

// Most glyphs are one byte, appended without a general copy.
inline void append_glyph(std::string_view glyph, std::string& out) {
    if (glyph.size() == 1) {
        out.push_back(glyph.front());
    } else {
        out.append(glyph);
    }
}

// Writes a glyph, in UTF-8, at the cursor.
inline void put_glyph(Pen& pen, std::string_view glyph, std::string& out) {
    append_glyph(glyph, out);
    if (pen.cursor.column > 0 && pen.cursor.column < screen_columns) {
        ++pen.cursor.column;
    } else {
        pen.cursor = {};
    }
}

// Erases from the cursor to the end of its row in the background, and leaves the cursor
// where it is. Terminals that mirror a colour page (xterm, tmux, VTE and their kin) fill
// with that background.
inline constexpr std::string_view erase_to_row_end = "\x1b[K";

}  // namespace console
