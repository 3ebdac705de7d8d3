#include "viewer/viewing_loop.h"

#include "viewer/page_renderer.h"
#include "viewer/palette_panel.h"

namespace viewer {

namespace {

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

constexpr LineNumber page_lines = 25;

// The top line that puts the file's last line in row 25.
LineNumber last_top_line(LineNumber count) { return count - (page_lines - 1); }

LineNumber moved(LineNumber top, LineNumber count, KeyAction action) {
    switch (action) {
        case KeyAction::line_up: return top > 1 ? top - 1 : top;
        case KeyAction::line_down: return top < last_top_line(count) ? top + 1 : top;
        case KeyAction::page_up: return top > page_lines ? top - page_lines : 1;
        case KeyAction::page_down:
            if (top + page_lines <= last_top_line(count)) return top + page_lines;
            return count > page_lines ? last_top_line(count) : top;
        case KeyAction::first_page: return 1;
        case KeyAction::last_page: return count > page_lines ? last_top_line(count) : top;
        case KeyAction::none:
        case KeyAction::leave:
        case KeyAction::palette_panel: return top;
    }
    return top;
}

}  // namespace

KeyAction key_action(std::string_view key) {
    for (const auto& row : key_table) {
        if (row.text == key) return row.action;
    }
    return KeyAction::none;
}

LineNumber move_top_line(LineNumber top, LineNumber count, std::string_view key) {
    return moved(top, count, key_action(key));
}

void run_viewing_loop(const LineStore& lines, const SlotTable& slots, console::Console& console) {
    const LineNumber count = lines.count();
    LineNumber top = 1;
    console.set_colours(15, 0);
    console.clear_screen();
    for (;;) {
        console.set_foreground(15);
        draw_page(lines, slots, top, console);
        const std::string key = console.wait_key();
        const KeyAction action = key_action(key);
        if (action == KeyAction::leave) return;
        if (action == KeyAction::palette_panel) {
            show_palette_panel(slots, console);
        } else {
            top = moved(top, count, action);
        }
    }
}

}  // namespace viewer
