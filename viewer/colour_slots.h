// Colour slots and the palette: saving the palette found at start-up, giving every colour
// definition of the file a slot of its own and its colour in the file's palette, that
// palette programmed into the console's DAC, the report when the slots run out, and
// putting the saved palette back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// Red, green and blue of attributes 1..15 as found at start-up (row k-1 for attribute k).
struct SavedPalette {
    std::array<std::array<std::uint16_t, 3>, slot_count> rows{};
};

SavedPalette save_palette(console::Console& console);

// What slot assignment makes of a loaded file.
struct SlotAssignment {
    SlotTable slots;      // the loader's reservations and the definitions that found a slot
    FilePalette palette;  // the text mode's colours, each filled slot in its definition's
    bool overflow = false;  // some definition found no free slot
};

// Slot assignment over lines 1..n, the loader's reservations in `reserved`.
SlotAssignment assign_slots(const LineStore& lines, SlotTable reserved);

// Programs the DAC behind every attribute that `palette` gives a colour of its own.
void program_palette(const FilePalette& palette, console::Console& console);

// The too-many-colours message.
inline constexpr std::string_view overflow_message =
    "Dieser Text kann nicht korrekt gezeigt werden, da er mehr als 15 Farben nutzt!";

// Writes the too-many-colours message and waits for a key, when `overflow` is set.
void report_overflow(bool overflow, console::Console& console);

void restore_palette(const SavedPalette& saved, console::Console& console);

}  // namespace viewer
