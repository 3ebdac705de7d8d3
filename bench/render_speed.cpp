// How fast one core renders a loaded file: each rendition (coloured text, plain text, the
// web page's lines) of the whole file on the calling thread alone into a sink that keeps
// nothing, RUNS times, in megabytes of the file's bytes per second of the thread's own
// processor time, the fastest run: on a busy machine the time spent waiting for a core
// would count otherwise.
//
//   render_speed FILE [RUNS]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <string_view>
#include <vector>

#include "charset/glyph_table.h"
#include "viewer/colour_slots.h"
#include "viewer/file/loader.h"
#include "viewer/render/filter_plain_rendition.h"
#include "viewer/render/filter_rendition.h"
#include "viewer/render/html_rendition.h"
#include "viewer/render/rendition_ranges.h"

namespace {

double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The megabytes per second of the fastest of `runs` renditions by `render`.
template <class Render>
double best_speed(std::size_t bytes, int runs, Render render) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const double start = thread_seconds();
        render();
        seconds.push_back(thread_seconds() - start);
    }
    return static_cast<double>(bytes) / 1e6 / *std::min_element(seconds.begin(), seconds.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: render_speed FILE [RUNS]\n", stderr);
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    viewer::LineStore lines;
    viewer::SlotTable slots;
    if (const auto loaded = viewer::load_file(argv[1], lines, slots); !loaded) {
        std::fprintf(stderr, "%s: Error %d\n", argv[1], loaded.failure().number);
        return 1;
    }
    viewer::SlotAssignment assignment = viewer::assign_slots(lines, std::move(slots));
    slots = std::move(assignment.slots);
    const viewer::FilePalette& palette = assignment.palette;
    const viewer::AttributeEscapes escapes = viewer::attribute_escapes(palette);
    const viewer::AttributeColours colours = viewer::attribute_colours(palette);
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    std::size_t written = 0;
    const viewer::RenditionSink sink = [&](std::string_view piece) {
        written += piece.size();
        return true;
    };
    // One thread, ranges as large as a one-threaded rendition takes.
    const viewer::RenditionLayout one_core = viewer::rendition_layout(0);
    const std::size_t bytes = lines.arena().size();

    const double coloured = best_speed(bytes, runs, [&] {
        viewer::render_in_ranges(lines, slots, viewer::AnsiStyle(escapes, glyphs), sink, one_core);
    });
    const double plain = best_speed(bytes, runs, [&] {
        viewer::render_in_ranges(lines, slots, viewer::PlainStyle(glyphs), sink, one_core);
    });
    const double html = best_speed(bytes, runs, [&] {
        viewer::render_in_ranges(lines, slots, viewer::HtmlStyle(colours, glyphs), sink, one_core);
    });
    std::printf("%s: %zu bytes; MB/s on one core: coloured %.0f, plain %.0f, html %.0f\n",
                argv[1], bytes, coloured, plain, html);
    return written > 0 ? 0 : 1;
}
