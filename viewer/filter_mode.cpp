#include "viewer/filter_mode.h"

#include "viewer/render/filter_plain_rendition.h"
#include "viewer/render/filter_rendition.h"

namespace viewer {

Result<Done, Complaint> run_filter(std::string_view tail, int output, int stream,
                                   FilterText text) {
    const auto prepared = prepare_file(tail, stream);
    if (!prepared) return prepared.failure();
    const PreparedFile& file = *prepared;

    // Nobody is there to read the too-many-colours message or press its key; the surplus
    // definitions keep the colour in force all the same.
    const OutputResult written =
        text == FilterText::plain
            ? write_plain_rendition(file.lines, file.slots, output)
            : write_rendition(file.lines, file.slots, file.palette, output);
    return output_end(written);
}

}  // namespace viewer
