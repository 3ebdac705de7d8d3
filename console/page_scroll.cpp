#include "console/page_scroll.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>

namespace console {

namespace {

constexpr int stretch_columns = PageLooks::stretch_columns;
constexpr int stretches_per_row = PageLooks::stretches_per_row;
static_assert(screen_columns % stretch_columns == 0);

// At least this many stretches must gain for a move to be tried.
constexpr int least_gain = 2;

std::uint64_t stretch_look(std::span<const ShownCell, stretch_columns> cells) {
    const std::uint64_t first = cell_look(cells.front());
    std::uint64_t hash = first;
    bool alike = true;
    for (std::size_t c = 1; c < stretch_columns; ++c) {
        const std::uint64_t look = cell_look(cells[c]);
        alike = alike && look == first;
        hash = (hash ^ look) * 0x100000001B3u + c;
    }
    return alike || hash == PageLooks::alike_cells ? PageLooks::alike_cells : hash;
}

// Which stretches of the next frame a move could help: those that do not look alike and
// do not show right already.
using Wanted = std::array<bool, screen_rows * stretches_per_row>;

Wanted wanted_stretches(const PageLooks& shown, const PageLooks& next) {
    Wanted wanted{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(next.rows * stretches_per_row); ++i) {
        wanted[i] = next.stretches[i] != PageLooks::alike_cells &&
                    next.stretches[i] != shown.stretches[i];
    }
    return wanted;
}

// The wanted stretches that a move of `up` rows would bring to where the next frame has
// them.
int stretches_gained(const PageLooks& shown, const PageLooks& next, const Wanted& wanted,
                     int up) {
    const std::size_t first_row = static_cast<std::size_t>(std::max(0, -up));
    const std::size_t rows = static_cast<std::size_t>(next.rows - std::abs(up));
    const std::size_t begin = first_row * stretches_per_row;
    const std::size_t end = begin + rows * stretches_per_row;
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(up) * stretches_per_row;
    int gained = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t from = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + offset);
        gained += wanted[i] && next.stretches[i] == shown.stretches[from];
    }
    return gained;
}

std::string scroll_control(int up) {
    std::string out = "\x1b[";
    if (std::abs(up) != 1) out += std::to_string(std::abs(up));
    out += up > 0 ? 'S' : 'T';
    return out;
}

// From the region's bottom row a line feed moves the rows up by one, from its top row a
// reverse index down by one. The line feeds start from column 1, so that they end there
// whether or not the terminal also returns.
std::string index_moves(int up, int page_rows, Pen& pen) {
    std::string out;
    if (up > 0) {
        move_pen(pen, {page_rows, 1}, out);
        out.append(static_cast<std::size_t>(up), '\n');
        return out;
    }
    const bool known = pen.cursor.row > 0 && pen.cursor.column > 0;
    move_pen(pen, {1, known ? pen.cursor.column : 1}, out);
    for (int row = 0; row < -up; ++row) out += "\x1bM";
    return out;
}

}  // namespace

PageLooks page_looks(std::span<const ShownCell> cells, int page_rows) {
    assert(page_rows >= 1 && page_rows <= screen_rows);
    PageLooks looks;
    looks.rows = std::clamp(page_rows, 0, screen_rows);
    const auto count = static_cast<std::size_t>(looks.rows * stretches_per_row);
    if (cells.size() < count * stretch_columns) return PageLooks{};
    for (std::size_t stretch = 0; stretch < count; ++stretch) {
        looks.stretches[stretch] =
            stretch_look(cells.subspan(stretch * stretch_columns).first<stretch_columns>());
    }
    return looks;
}

int page_move(const PageLooks& shown, const PageLooks& next) {
    if (shown.rows != next.rows) return 0;
    const Wanted wanted = wanted_stretches(shown, next);
    int best = 0;
    int best_gain = least_gain - 1;
    for (int rows = 1; rows < next.rows; ++rows) {
        for (const int up : {rows, -rows}) {
            const int gain = stretches_gained(shown, next, wanted, up);
            if (gain > best_gain) {
                best = up;
                best_gain = gain;
            }
        }
    }
    return best;
}

void move_cells(std::span<ShownCell> cells, int page_rows, int up, TerminalColour fill) {
    assert(up != 0 && std::abs(up) < page_rows);
    assert(cells.size() >= static_cast<std::size_t>(page_rows * screen_columns));
    const auto row_start = [&](int row) { return cells.begin() + (row - 1) * screen_columns; };
    const ShownCell blank{' ', fill, fill};
    if (up > 0) {
        std::copy(row_start(1 + up), row_start(page_rows + 1), row_start(1));
        std::fill(row_start(page_rows + 1 - up), row_start(page_rows + 1), blank);
    } else {
        std::copy_backward(row_start(1), row_start(page_rows + 1 + up), row_start(page_rows + 1));
        std::fill(row_start(1), row_start(1 - up), blank);
    }
}

// DECSTBM homes the cursor, on setting the region and on resetting it.
void append_page_move(int up, int page_rows, int terminal_rows, Pen& pen, std::string& out) {
    const bool in_region = terminal_rows > page_rows;
    if (in_region) {
        out += "\x1b[1;" + std::to_string(page_rows) + 'r';
        pen.cursor = {1, 1};
    }
    Pen index_pen = pen;
    const std::string by_index = index_moves(up, page_rows, index_pen);
    const std::string by_control = scroll_control(up);
    if (by_index.size() < by_control.size()) {
        out += by_index;
        pen = index_pen;
    } else {
        out += by_control;
    }
    if (in_region) {
        out += "\x1b[r";
        pen.cursor = {1, 1};
    }
}

}  // namespace console
