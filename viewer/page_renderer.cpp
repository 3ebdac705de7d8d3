/*
 * Answers colour 15 for every top line and draws nothing.
 */
#include "viewer/page_renderer.h"

namespace viewer {

int colour_search(const LineStore&, const SlotTable&, LineNumber) { return 15; }
void draw_page(const LineStore&, const SlotTable&, LineNumber, console::Console&) {}

}  // namespace viewer
