// Moving the page's rows on the terminal itself, where the next frame shows most of the
// page moved up or down by some rows: a few bytes move them all, and only the rows that
// come in and the cells that differ still need drawing.
//
// A move of `up` rows: positive, row r of the next frame shows what row r + up showed (as
// after a move down the file); negative, what row r - |up| showed. The page's rows are the
// terminal's rows 1 to `page_rows`; where the terminal has more rows than that, a scroll
// region confines the move to them, and it is reset again before anything else is drawn.
// Terminals fill the rows that come in with the background in force, as they do on an
// erase. Cells are the rows one after another, screen_columns to a row; rows are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "console/pen.h"
#include "console/shown_cell.h"

namespace console {

// How the page's rows look, in stretches of a row, so that a row still counts where a few
// of its cells differ (those that the page keeps from earlier frames in its outer columns,
// say). A stretch of cells that all look alike (the blanks after a short line) would match
// at almost any move and is cheap to draw anyway, so it does not count.
struct PageLooks {
    static constexpr int stretch_columns = 8;
    static constexpr int stretches_per_row = screen_columns / stretch_columns;
    static constexpr std::uint64_t alike_cells = 0;
    int rows = 0;
    std::array<std::uint64_t, screen_rows * stretches_per_row> stretches{};
};

PageLooks page_looks(std::span<const ShownCell> cells, int page_rows);

// The move that leaves the most of `next` as the terminal already shows it, judged by
// stretches that look the same; 0 where no move gains more than a few of them, or where
// the two differ in their rows.
int page_move(const PageLooks& shown, const PageLooks& next);

// The cells after the terminal has moved them: the rows that come in are blanks in the
// background `fill`.
void move_cells(std::span<ShownCell> cells, int page_rows, int up, TerminalColour fill);

// The shortest bytes that move the page's rows on a terminal of `terminal_rows` rows, with
// the pen's cursor where they leave it.
void append_page_move(int up, int page_rows, int terminal_rows, Pen& pen, std::string& out);

}  // namespace console
