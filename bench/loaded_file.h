// A colour-text file made ready as the viewer has it before its first page: loaded, its
// colour slots assigned on the in-memory console, the screen cleared in white on black.
#pragma once

#include <cstdio>
#include <utility>

#include "console/model_console.h"
#include "viewer/colour_slots.h"
#include "viewer/file/loader.h"

namespace bench {

// False, with the error report on standard error, when the file cannot be loaded.
inline bool load_for_viewing(const char* path, viewer::LineStore& lines, viewer::SlotTable& slots,
                             console::ModelConsole& console) {
    if (const auto loaded = viewer::load_file(path, lines, slots); !loaded) {
        const viewer::ErrorStop& stop = loaded.failure();
        std::fprintf(stderr, "%s: Error %d\n", path, stop.number);
        return false;
    }
    viewer::SlotAssignment assignment = viewer::assign_slots(lines, std::move(slots));
    slots = std::move(assignment.slots);
    viewer::program_palette(assignment.palette, console);
    console.set_colours(15, 0);
    console.clear_screen();
    return true;
}

}  // namespace bench
