#include "viewer/viewing_loop.h"

#include <algorithm>

#include "console/cp437.h"
#include "viewer/palette_panel.h"
#include "viewer/render/page_renderer.h"

namespace viewer {

namespace {

const std::string page_down("\0Q", 2);

// Once the top line stops moving, each further frame repeats the last unless a line in the
// bottom row scrolls the screen; then every row comes from the frames' own writes after
// one frame per row, so this many more frames show all that any number of them would.
constexpr long long settling_frames = console::screen_rows + 1;

// How many of `wanted` Page Downs change what the screen shows.
long long page_downs_that_count(LineNumber count, long long wanted) {
    LineNumber top = 1;
    long long moving = 0;
    while (moving < wanted) {
        const LineNumber next = move_top_line(top, count, page_down);
        if (next == top) break;
        top = next;
        ++moving;
    }
    return std::min(wanted, moving + settling_frames);
}

using namespace std::string_view_literals;

struct KeyRow {
    std::string_view text;
    KeyAction action;
};

// Extended keys are the byte 0 and the scan code, hence the literals with their length.
constexpr KeyRow key_table[] = {
    {"\x1b"sv, KeyAction::leave},
    // Today's habit next to the old one.
    {"q"sv, KeyAction::leave},
    {"Q"sv, KeyAction::leave},
    {"\0H"sv, KeyAction::line_up},
    {"\0P"sv, KeyAction::line_down},
    {"\0I"sv, KeyAction::page_up},
    {"\0Q"sv, KeyAction::page_down},
    {"\0G"sv, KeyAction::first_page},
    {"\0O"sv, KeyAction::last_page},
    {"p"sv, KeyAction::palette_panel},
    {"P"sv, KeyAction::palette_panel},
};

// The top line that puts the file's last line in the last row.
LineNumber last_top_line(LineNumber count, int rows) { return count - (rows - 1); }

LineNumber moved(LineNumber top, LineNumber count, KeyAction action, int rows) {
    const LineNumber page = rows;
    const LineNumber last = last_top_line(count, rows);
    switch (action) {
        case KeyAction::line_up: return top > 1 ? top - 1 : top;
        case KeyAction::line_down: return top < last ? top + 1 : top;
        case KeyAction::page_up: return top > page ? top - page : 1;
        case KeyAction::page_down:
            if (top + page <= last) return top + page;
            return count > page ? last : top;
        case KeyAction::first_page: return 1;
        case KeyAction::last_page: return count > page ? last : top;
        case KeyAction::none:
        case KeyAction::leave:
        case KeyAction::palette_panel: return top;
    }
    return top;
}

// The arrows are the glyphs of the bytes 0x18 and 0x19.
constexpr std::string_view status_keys = "Esc/q Ende  P Palette  \x18\x19 bl\x84ttern";
constexpr std::size_t status_margin = 2;

std::string shown_lines(LineNumber top, LineNumber count, int rows) {
    if (count < 1) return "keine Zeilen";
    const LineNumber last = std::min<LineNumber>(top + rows - 1, count);
    return "Zeilen " + std::to_string(top) + "-" + std::to_string(last) + " von " +
           std::to_string(count);
}

}  // namespace

KeyAction key_action(std::string_view key) {
    for (const auto& row : key_table) {
        if (row.text == key) return row.action;
    }
    return KeyAction::none;
}

LineNumber move_top_line(LineNumber top, LineNumber count, std::string_view key, int rows) {
    return moved(top, count, key_action(key), rows);
}

LineNumber clamp_top_line(LineNumber top, LineNumber count, int rows) {
    return std::clamp<LineNumber>(top, 1, std::max<LineNumber>(1, last_top_line(count, rows)));
}

// The lines shown come first, then the keys, then as much of the name as fits.
std::string status_line(std::string_view name, LineNumber top, LineNumber count, int rows) {
    const std::size_t width = console::screen_columns - status_margin;
    std::string tail = shown_lines(top, count, rows);
    if (tail.size() + 2 + status_keys.size() <= width) tail += "  " + std::string(status_keys);
    const std::size_t room = tail.size() + 2 < width ? width - tail.size() - 2 : 0;
    std::string shown_name = console::cp437_from_utf8(name);
    if (shown_name.size() > room) {
        // The end of a long name says the most: the file itself.
        shown_name = room > 3 ? "..." + shown_name.substr(shown_name.size() - (room - 3)) : "";
    }
    std::string line(status_margin, ' ');
    if (!shown_name.empty()) line += shown_name + "  ";
    line += tail;
    return line.substr(0, console::screen_columns);
}

void run_viewing_loop(const LineStore& lines, const SlotTable& slots, console::Console& console,
                      std::string_view name) {
    const LineNumber count = lines.count();
    LineNumber top = 1;
    console.start_full_screen();
    console.set_colours(15, 0);
    console.clear_screen();
    for (;;) {
        const int rows = console.page_rows();
        top = clamp_top_line(top, count, rows);
        console.show_status(status_line(name, top, count, rows));
        console.set_foreground(15);
        draw_page(lines, slots, top, console);
        const std::string key = console.wait_key();
        const KeyAction action = key_action(key);
        if (action == KeyAction::leave) return;
        if (action == KeyAction::palette_panel) {
            show_palette_panel(slots, console);
        } else {
            top = moved(top, count, action, rows);
        }
    }
}

void show_page(const LineStore& lines, const SlotTable& slots, long long page,
               console::ModelConsole& console) {
    const long long presses = page_downs_that_count(lines.count(), page - 1);
    for (long long i = 0; i < presses; ++i) console.press(page_down);
    // Once the keys are used up the model answers Esc, which ends the loop.
    run_viewing_loop(lines, slots, console);
}

}  // namespace viewer
