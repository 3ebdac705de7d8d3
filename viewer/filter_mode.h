// The filter mode: the file as text for other programs when standard output is no terminal,
// coloured unless NO_COLOR asks for plain text.
#pragma once

#include <string_view>

#include "charset/glyph_table.h"
#include "viewer/startup.h"

namespace viewer {

// How the filter writes the text: with colour escapes, or plain.
enum class FilterText { coloured, plain };

// The viewer as a filter, for an output that is no terminal: start-up as in every mode,
// then the whole file as UTF-8 lines, coloured or plain, to the descriptor `output` instead
// of the viewing loop. A reader that closes the pipe early ends the run quietly; a failed
// write ends it with an error report.
// Warnings go through `diagnostics`. The text shows as the forms of `glyphs`, those of its
// code page. The file, once written, is moved to `keep` where that is given.
Result<Done, Complaint> run_filter(std::string_view tail, console::Console& diagnostics,
                                   int output, int stream = no_stream,
                                   FilterText text = FilterText::coloured,
                                   const charset::GlyphTable& glyphs = charset::cp437_glyphs(),
                                   PreparedFile* keep = nullptr);

}  // namespace viewer
