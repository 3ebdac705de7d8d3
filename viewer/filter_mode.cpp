#include "viewer/filter_mode.h"

#include "viewer/render/filter_plain_rendition.h"
#include "viewer/render/filter_rendition.h"

namespace viewer {

int run_filter(std::string_view tail, console::Console& console, int output, int stream,
               FilterText text) {
    PreparedFile file;
    if (const auto status = prepare_file(tail, console, file, stream)) return *status;

    // Nobody is there to read the too-many-colours message or press its key; the surplus
    // definitions keep the colour in force all the same.
    const OutputResult written =
        text == FilterText::plain
            ? write_plain_rendition(file.lines, file.slots, output)
            : write_rendition(file.lines, file.slots, file.palette, output);
    return end_output_mode(written, console);
}

}  // namespace viewer
