#include "viewer/palette_panel.h"

namespace viewer {

void show_palette_panel(const SlotTable&, console::Console& console) { console.wait_key(); }

}  // namespace viewer
