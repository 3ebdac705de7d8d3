// Loads one colour-text file into the line store and assigns its colour slots, as ctview
// does before its first page, then prints the line count: the viewer's load phase as a
// command of its own, to be timed against `wc -l` of the same file.
#include <cstdio>

#include "console/model_console.h"
#include "viewer/colour_slots.h"
#include "viewer/file/loader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: load_once FILE\n", stderr);
        return 2;
    }
    console::ModelConsole console;
    viewer::LineStore lines;
    viewer::SlotTable slots;
    if (const auto loaded = viewer::load_file(argv[1], lines, slots); !loaded) {
        const viewer::ErrorStop& stop = loaded.failure();
        std::fprintf(stderr, "Error %d %s\n", stop.number, stop.location.c_str());
        return 1;
    }
    viewer::program_palette(viewer::assign_slots(lines, slots).palette, console);
    std::printf("%lld %s\n", static_cast<long long>(lines.count()), argv[1]);
    return 0;
}
