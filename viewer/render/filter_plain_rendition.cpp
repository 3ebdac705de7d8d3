/*
 * Runs the shared range renderer with a style that writes no colour and reports the result handed
 * to the descriptor sink.
 */
#include "viewer/render/filter_plain_rendition.h"

namespace viewer {

OutputResult write_plain_rendition(const LineStore& lines, const SlotTable& slots,
                                   const charset::GlyphTable& glyphs, int fd) {
    OutputResult result;
    render_in_ranges(lines, slots, PlainStyle(glyphs), descriptor_sink(fd, result),
                      rendition_layout(lines.arena().size()));
    return result;
}

}  // namespace viewer
