#include "viewer/filter_mode.h"

#include <utility>

#include "viewer/render/filter_plain_rendition.h"
#include "viewer/render/filter_rendition.h"

namespace viewer {

Result<Done, Complaint> run_filter(std::string_view tail, console::Console& diagnostics,
                                   int output, int stream, FilterText text,
                                   const charset::GlyphTable& glyphs, PreparedFile* keep) {
    // Rendered on one thread, the lines are read in order once: they need no index.
    const LineUse use{[](std::size_t bytes) { return rendition_layout(bytes).pieces == 1; }};
    auto prepared = prepare_file(tail, stream, use);
    if (!prepared) return prepared.failure();
    PreparedFile& file = *prepared;

    // Nobody is there to press the too-many-colours message's key: a warning says it, and
    // the surplus definitions keep the colour in force all the same.
    warn_of_overflow(file, diagnostics);
    const OutputResult written =
        text == FilterText::plain
            ? write_plain_rendition(file.lines, file.slots, glyphs, output)
            : write_rendition(file.lines, file.slots, file.palette, glyphs, output);
    if (keep != nullptr) *keep = std::move(file);
    return output_end(written);
}

}  // namespace viewer
