// The bytes the presenter sends for one key, against the least that the changed cells need.
//
//   output_bytes FILE...
//
// For each file, as ctview shows it in 24-bit colour on an 80 x 25 terminal: the first page,
// then Page Down, Down, Up, and a redraw without any change. For each key it prints
// "FILE KEY SENT LEAST". A cell has changed when it looks different: another glyph, another
// background, or, unless it is a blank, another foreground. LEAST is the fewer of two
// counts: the cells that changed, and, for the best move of the whole screen by 1 to 24
// rows, the terminal's control for that move (ESC [ n S or ESC [ n T, the rows coming in
// blank) and the cells that still differ after it. The cells are counted, in row order:
//   - the glyph of every changed cell in UTF-8;
//   - one colour change wherever the colours differ from those in force, which are the
//     background of the changed cell before and the foreground of the last changed cell
//     that is no blank (at the first changed cell nothing is in force): an SGR with the
//     foreground, the background, or both, whichever differ;
//   - one cursor move per run of changed cells that stand side by side in one row: the
//     absolute move ESC [ row ; column H.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "bench/loaded_file.h"
#include "console/cp437_text.h"
#include "console/model_console.h"
#include "console/presenter.h"
#include "viewer/colour_slots.h"
#include "viewer/file/loader.h"
#include "viewer/render/page_renderer.h"
#include "viewer/viewing_loop.h"

namespace {

using namespace std::string_view_literals;

constexpr console::ColourMode mode = console::ColourMode::truecolour;
constexpr console::TerminalSize window{console::screen_rows, console::screen_columns};

// The colours in force on the terminal; none before the first changed cell.
struct InForce {
    std::optional<console::TerminalColour> foreground;
    std::optional<console::TerminalColour> background;
};

std::size_t colour_change_bytes(const console::ShownCell& cell, InForce& in_force) {
    const bool foreground = !console::is_blank(cell) && in_force.foreground != cell.foreground;
    const bool background = in_force.background != cell.background;
    if (!foreground && !background) return 0;
    std::string sgr = "\x1b[";
    if (foreground) console::append_sgr_colour(cell.foreground, true, sgr);
    if (foreground && background) sgr += ';';
    if (background) console::append_sgr_colour(cell.background, false, sgr);
    sgr += 'm';
    if (foreground) in_force.foreground = cell.foreground;
    in_force.background = cell.background;
    return sgr.size();
}

std::size_t move_bytes(int row, int column) {
    return ("\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H').size();
}

std::size_t changed_cell_bytes(const console::Frame& shown, const console::Frame& next) {
    std::size_t least = 0;
    InForce in_force;
    for (int row = 1; row <= console::screen_rows; ++row) {
        bool in_run = false;
        for (int column = 1; column <= console::screen_columns; ++column) {
            const auto at = static_cast<std::size_t>((row - 1) * console::screen_columns + column - 1);
            const console::ShownCell& cell = next.cells[at];
            if (console::looks_same(shown.cells[at], cell)) {
                in_run = false;
                continue;
            }
            if (!in_run) least += move_bytes(row, column);
            in_run = true;
            least += colour_change_bytes(cell, in_force);
            least += console::cp437_glyph_utf8(cell.glyph).size();
        }
    }
    return least;
}

// `shown` as the terminal has it after moving its rows up by `up` (down where negative),
// the rows that come in blank on the page's background.
console::Frame moved(const console::Frame& shown, int up) {
    console::Frame after = shown;
    const console::ShownCell blank{' ', shown.cells[0].background, shown.cells[0].background};
    const auto cell_at = [](int row, int column) {
        return static_cast<std::size_t>((row - 1) * console::screen_columns + column - 1);
    };
    for (int row = 1; row <= console::screen_rows; ++row) {
        const int from = row + up;
        const bool comes_in = from < 1 || from > console::screen_rows;
        for (int column = 1; column <= console::screen_columns; ++column) {
            after.cells[cell_at(row, column)] =
                comes_in ? blank : shown.cells[cell_at(from, column)];
        }
    }
    return after;
}

std::size_t least_bytes(const console::Frame& shown, const console::Frame& next) {
    std::size_t least = changed_cell_bytes(shown, next);
    for (int rows = 1; rows < console::screen_rows; ++rows) {
        const std::string count = rows == 1 ? "" : std::to_string(rows);
        const std::size_t control = ("\x1b[" + count + 'S').size();
        for (const int up : {rows, -rows}) {
            least = std::min(least, control + changed_cell_bytes(moved(shown, up), next));
        }
    }
    return least;
}

struct Viewer {
    viewer::LineStore lines;
    viewer::SlotTable slots;
    console::ModelConsole console;
    console::Presenter presenter;
    viewer::LineNumber top = 1;

    console::Frame draw() {
        console.set_foreground(15);
        viewer::draw_page(lines, slots, top, console);
        return console::make_frame(console.screen(), console.palette(), mode, window);
    }
};

bool measure(const char* path) {
    Viewer v;
    if (!bench::load_for_viewing(path, v.lines, v.slots, v.console)) return false;
    console::Frame shown = v.draw();
    (void)v.presenter.present(shown);

    const std::pair<const char*, std::string_view> keys[] = {
        {"page_down", "\0Q"sv}, {"down", "\0P"sv}, {"up", "\0H"sv}, {"redraw", ""sv}};
    for (const auto& [name, key] : keys) {
        v.top = viewer::move_top_line(v.top, v.lines.count(), key);
        const console::Frame next = v.draw();
        const std::size_t sent = v.presenter.present(next).size();
        std::printf("%s %s %zu %zu\n", path, name, sent, least_bytes(shown, next));
        shown = next;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: output_bytes FILE...\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!measure(argv[i])) return 1;
    }
    return 0;
}
