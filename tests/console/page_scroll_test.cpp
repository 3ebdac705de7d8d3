#include "console/page_scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/emulated_terminal.h"

namespace console {
namespace {

// Each row of the window in its own letter, the cursor then placed as the pen says.
EmulatedTerminal lettered_window(TerminalSize window, CursorPlace cursor) {
    EmulatedTerminal terminal(Strictness::strict, window);
    std::string bytes;
    for (int row = 1; row <= window.rows; ++row) {
        bytes += "\x1b[" + std::to_string(row) + "H";
        bytes += std::string(static_cast<std::size_t>(window.columns), static_cast<char>('@' + row));
    }
    if (cursor.row > 0) {
        bytes += "\x1b[" + std::to_string(cursor.row) + ';' + std::to_string(cursor.column) + 'H';
    }
    terminal.feed(bytes);
    return terminal;
}

struct MoveCase {
    const char* name;
    int up;
    int page_rows;
    TerminalSize window;
    CursorPlace cursor;  // {} : not known, as after a glyph in the last column
    std::size_t bytes;
};

// The page's rows moved, those that come in blank, the rows below the page untouched, no
// region left behind, the cursor where the pen says (where it says anything), and no more
// bytes than the shortest way.
TEST(PageMove, MovesThePageRowsAndNothingElseInTheShortestWay) {
    const MoveCase cases[]{
        {"up by a line feed from the bottom row", 1, 25, {25, 80}, {25, 1}, 1},
        {"up by two line feeds", 2, 25, {25, 80}, {25, 1}, 2},
        {"up by a return and a line feed", 1, 25, {25, 80}, {25, 9}, 2},
        {"up by a control from elsewhere", 1, 25, {25, 80}, {10, 5}, 3},
        {"up by 12, the cursor not known", 12, 25, {25, 80}, {}, 5},
        {"down by a reverse index from the top row", -1, 25, {25, 80}, {1, 7}, 2},
        {"down by a control from elsewhere", -1, 25, {25, 80}, {10, 5}, 3},
        {"down by 24", -24, 25, {25, 80}, {}, 5},
        {"up in a region above a status row", 1, 25, {26, 80}, {}, 13},
        {"down in a region, by a reverse index from its top", -1, 25, {26, 80}, {}, 12},
        {"up by 3 in a region of 20 rows", 3, 20, {30, 100}, {5, 5}, 14},
        {"down by 19 in a region of 20 rows", -19, 20, {26, 80}, {}, 15},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedTerminal terminal = lettered_window(c.window, c.cursor);
        Pen pen;
        pen.cursor = c.cursor;
        std::string bytes;
        append_page_move(c.up, c.page_rows, c.window.rows, pen, bytes);
        EXPECT_EQ(bytes.size(), c.bytes) << bytes.substr(1);
        terminal.feed(bytes);
        EXPECT_TRUE(terminal.whole_window_scrolls());
        for (int row = 1; row <= c.window.rows; ++row) {
            const int from = row <= c.page_rows ? row + c.up : row;
            const bool comes_in = row <= c.page_rows && (from < 1 || from > c.page_rows);
            const std::string want = comes_in ? " " : std::string(1, static_cast<char>('@' + from));
            EXPECT_EQ(terminal.glyph_at(row, 1), want) << "row " << row;
            EXPECT_EQ(terminal.glyph_at(row, c.window.columns), want) << "row " << row;
        }
        if (pen.cursor.row > 0) {
            terminal.feed("*");
            EXPECT_EQ(terminal.glyph_at(pen.cursor.row, pen.cursor.column), "*");
        }
        EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace console
