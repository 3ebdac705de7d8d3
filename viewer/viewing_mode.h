// The viewing mode: the pages on the terminal. Start-up as in every mode, then the file's
// palette programmed into the console, the too-many-colours message and its key, the
// viewing loop, and the exit sequence that puts the palette found back.
#pragma once

#include <string_view>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/search/line_matcher.h"
#include "viewer/startup.h"

namespace viewer {

// Colour 7 on 0, the screen cleared, then the palette found at start-up put back: after
// the clear, so that a change of mode, which reloads the standard palette, cannot undo it.
void run_exit_sequence(const SavedPalette& saved, console::Console& console);

// The whole viewer, from the command tail (or the stream) to the end; or the usage screen
// or the error report that ends it first, for the caller to write. A search reads the
// lines as `characters`, those of the text's code page.
Result<Done, Complaint> run_viewer(std::string_view tail, console::Console& console,
                                   int stream = no_stream,
                                   const ByteGlyphs& characters = cp437_glyphs());

}  // namespace viewer
