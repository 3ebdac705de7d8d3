#include "viewer/viewing_mode.h"

#include "viewer/viewing_loop.h"

namespace viewer {

void run_exit_sequence(const SavedPalette& saved, console::Console& console) {
    console.set_colours(7, 0);
    console.clear_screen();
    restore_palette(saved, console);
}

Result<Done, Complaint> run_viewer(std::string_view tail, console::Console& console, int stream,
                                   const ByteGlyphs& characters) {
    const auto prepared = prepare_file(tail, stream);
    if (!prepared) return prepared.failure();
    const PreparedFile& file = *prepared;

    // The palette found is saved before the file's is programmed, to be put back at the end.
    const SavedPalette saved = save_palette(console);
    program_palette(file.palette, console);
    console.set_line_output(console::LineOutput::terminal);
    report_overflow(file.overflow, console);
    run_viewing_loop(file.lines, file.slots, console, file.name, characters);
    run_exit_sequence(saved, console);
    return Done{};
}

}  // namespace viewer
