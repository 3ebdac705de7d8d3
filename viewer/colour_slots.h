// Colour slots and the palette: saving the palette found at start-up, giving every colour
// definition of the file a slot of its own with its colour in the DAC, the report when the
// slots run out, and putting the saved palette back.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// Red, green and blue of attributes 1..15 as found at start-up (row k-1 for attribute k).
struct SavedPalette {
    std::array<std::array<std::uint16_t, 3>, slot_count> rows{};
};

SavedPalette save_palette(console::Console& console);

// Slot assignment over lines 1..n; programs the DAC of every slot it fills. Returns the
// overflow flag: true when some definition found no free slot.
bool assign_slots(const LineStore& lines, SlotTable& slots, console::Console& console);

// Writes the too-many-colours message and waits for a key, when `overflow` is set.
void report_overflow(bool overflow, console::Console& console);

void restore_palette(const SavedPalette& saved, console::Console& console);

}  // namespace viewer
