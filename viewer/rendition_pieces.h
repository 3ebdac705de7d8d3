// The rendition of a file in windows of its lines, several rendered at the same time, each
// into a buffer of its own, and handed to the sink in the file's order. The colour in force
// is all that runs from one window into the next; only lines with a code can change it, so
// a window finds the colour it opens in from the coded lines just before it.
#pragma once

#include <cstddef>

#include "viewer/ansi_rendition.h"

namespace viewer {

// How a rendition is cut up: windows of lines that start within `window_bytes` bytes of
// each other, rendered `pieces` at a time. Memory grows with both: each piece holds the
// rendition of one window until its turn comes.
struct RenditionLayout {
    std::size_t pieces = 1;
    std::size_t window_bytes = 1;
};

// The layout for a file of `bytes` bytes: one piece, on the calling thread, for a small one.
RenditionLayout rendition_layout(std::size_t bytes);

// Renders lines 1..n of `lines` into `sink` as laid out. Returns false when the sink
// stopped it; the pieces then end after the window they are rendering.
bool render_in_windows(const LineStore& lines, const SlotTable& slots,
                       const AttributeEscapes& escapes, const RenditionSink& sink,
                       RenditionLayout layout);

}  // namespace viewer
