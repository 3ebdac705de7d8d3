// The viewing mode: the pages on the terminal. Start-up as in every mode, then the file's
// palette programmed into the console, the too-many-colours message and its key, the
// viewing loop, and the exit sequence that puts the palette found back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/search/line_matcher.h"
#include "viewer/startup.h"

namespace viewer {

// Colour 7 on 0, the screen cleared, then the palette found at start-up put back: after
// the clear, so that a change of mode, which reloads the standard palette, cannot undo it.
void run_exit_sequence(const SavedPalette& saved, console::Console& console);

// The whole viewer, from the command tail (or the stream) to the end; or the usage screen
// or the error report that ends it first, for the caller to write.
// `glyphs`: the characters of the code page the file is read in.
Result<Done, Complaint> run_viewer(std::string_view tail, console::Console& console,
                                   int stream = no_stream,
                                   const ByteGlyphs& glyphs = cp437_glyphs());

// The viewer over several files, named by the command line's `words` one by one, shown one
// at a time. A file that cannot be shown is reported where it is met, before the pages as
// after them; the run then ends with status 1.
Result<Done, Complaint> run_viewer_on_files(const std::vector<std::string>& words,
                                            console::Console& console,
                                            const ByteGlyphs& glyphs = cp437_glyphs());

}  // namespace viewer
