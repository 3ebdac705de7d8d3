#include "viewer/colour_slots.h"

namespace viewer {

SavedPalette save_palette(console::Console&) { return {}; }
bool assign_slots(const LineStore&, SlotTable&, console::Console&) { return false; }
void report_overflow(bool, console::Console&) {}
void restore_palette(const SavedPalette&, console::Console&) {}

}  // namespace viewer
