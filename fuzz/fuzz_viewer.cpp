// Loads arbitrary bytes as a colour-text file, assigns the slots, and draws pages and the
// palette panel at several top lines on the in-memory console.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "console/model_console.h"
#include "viewer/colour_slots.h"
#include "viewer/loader.h"
#include "viewer/page_renderer.h"
#include "viewer/palette_panel.h"
#include "viewer/viewing_loop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    viewer::LineStore lines;
    viewer::SlotTable slots;
    console::ModelConsole console;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (viewer::load_bytes(std::move(bytes), "fuzz", lines, slots)) return 0;

    const viewer::SavedPalette saved = viewer::save_palette(console);
    viewer::report_overflow(viewer::assign_slots(lines, slots, console), console);

    const viewer::LineNumber n = lines.count();
    const viewer::LineNumber tops[] = {1, 2, n / 2, n - 24, n - 1, n};
    for (viewer::LineNumber top : tops) {
        if (top < 1) continue;
        console.set_foreground(15);
        viewer::draw_page(lines, slots, top, console);
    }
    console.press("x");
    viewer::show_palette_panel(slots, console);

    // Walk the key table from both ends of the file.
    viewer::LineNumber top = 1;
    for (const std::string& key : {std::string("\0Q", 2), std::string("\0O", 2),
                                  std::string("\0P", 2), std::string("\0I", 2),
                                  std::string("\0H", 2), std::string("\0G", 2)}) {
        top = viewer::move_top_line(top, n, key);
        if (top < 1 || top > std::max<viewer::LineNumber>(1, n - 24)) __builtin_trap();
    }
    viewer::restore_palette(saved, console);
    return 0;
}
