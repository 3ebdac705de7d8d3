#include "viewer/export_modes.h"

#include "viewer/ansi_rendition.h"
#include "viewer/colour_slots.h"
#include "viewer/html_rendition.h"
#include "viewer/rendition_pieces.h"
#include "viewer/startup.h"

namespace viewer {

namespace {

// The title of the page: the file's own name, without its folders.
std::string_view file_title(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

int run_html(std::string_view tail, console::Console& console, int output) {
    PreparedFile file;
    if (const auto status = prepare_file(tail, console, file)) return *status;

    const std::string name = file_name_from_tail(tail);
    OutputResult written;
    render_html(file_title(name), file.lines, file.slots,
                attribute_colours(attribute_escapes(console)), descriptor_sink(output, written));
    restore_palette(file.saved, console);
    if (written.end == OutputResult::End::failed) {
        write_error_report(output_error_stop(written.error, "standard output"), console);
        return exit_error_stop;
    }
    return exit_viewed;
}

}  // namespace viewer
