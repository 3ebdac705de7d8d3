// The bytes the presenter sends for one key, against the least that the changed cells need.
//
//   output_bytes FILE...
//
// For each file, as ctview shows it in 24-bit colour on an 80 x 25 terminal: the first page,
// then Page Down, Down, and a redraw without any change. For each key it prints
// "FILE KEY SENT LEAST". A cell has changed when it looks different: another glyph, another
// background, or, unless it is a blank, another foreground. LEAST counts, over the changed
// cells in row order:
//   - the glyph of every changed cell in UTF-8;
//   - one colour change wherever the colours differ from those in force, which are the
//     background of the changed cell before and the foreground of the last changed cell
//     that is no blank (at the first changed cell nothing is in force): an SGR with the
//     foreground, the background, or both, whichever differ;
//   - one cursor move per run of changed cells that stand side by side in one row: the
//     absolute move ESC [ row ; column H.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "bench/loaded_file.h"
#include "console/model_console.h"
#include "console/presenter.h"
#include "viewer/colour_slots.h"
#include "viewer/loader.h"
#include "viewer/page_renderer.h"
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

std::size_t least_bytes(const console::Frame& shown, const console::Frame& next) {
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
        {"page_down", "\0Q"sv}, {"down", "\0P"sv}, {"redraw", ""sv}};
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
