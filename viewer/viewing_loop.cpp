#include "viewer/viewing_loop.h"

namespace viewer {

LineNumber move_top_line(LineNumber top, LineNumber, std::string_view) { return top; }

void run_viewing_loop(const LineStore&, const SlotTable&, console::Console& console) {
    console.set_colours(15, 0);
    console.clear_screen();
}

}  // namespace viewer
