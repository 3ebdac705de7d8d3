#include "viewer/export_modes.h"

#include <variant>

#include "console/model_console.h"
#include "viewer/colour_slots.h"
#include "viewer/every_page.h"
#include "viewer/parallel/parallel_pieces.h"
#include "viewer/render/console_font.h"
#include "viewer/render/filter_rendition.h"
#include "viewer/render/html_rendition.h"
#include "viewer/render/png_file.h"
#include "viewer/render/png_rendition.h"
#include "viewer/render/rendition_ranges.h"
#include "viewer/render/web_font.h"
#include "viewer/startup.h"
#include "viewer/viewing_loop.h"

namespace viewer {

namespace {

// The title of the page: the file's own name, without its folders. A named stream keeps
// the name the status row shows: the last part of /dev/fd/63 says nothing on its own.
std::string_view file_title(const PreparedFile& file) {
    const std::string_view name = file.name;
    const auto slash = name.rfind('/');
    if (file.stream || slash == std::string_view::npos) return name;
    return name.substr(slash + 1);
}

// The font file asked for, else the system's console font.
std::variant<std::string, ErrorStop> font_path(const std::optional<std::string>& font) {
    if (font) return *font;
    if (auto system = find_system_font()) return *system;
    return ErrorStop{error_file_not_found,
                     "keine Konsolenschrift gefunden: --font SCHRIFT nennt eine, "
                     "das Paket console-data bringt eine mit"};
}

// A line on standard error that tells of a doubt, after which the run goes on.
void write_warning(const std::string& line, console::Console& console) {
    if (console.cursor_column() != 1) console.end_line();
    console.set_colours(7, 0);
    console.write_text(line);
    console.end_line();
}

// The font asked for, or the system's, with a warning for the characters it lacks.
std::variant<ConsoleFont, ErrorStop> chosen_font(const std::optional<std::string>& file,
                                                 std::optional<int> code_page,
                                                 console::Console& console) {
    const auto path = font_path(file);
    if (const auto* stop = std::get_if<ErrorStop>(&path)) return *stop;
    auto loaded = load_font(std::get<std::string>(path), code_page);
    if (const auto* stop = std::get_if<ErrorStop>(&loaded)) return *stop;
    const LoadedFont& font = std::get<LoadedFont>(loaded);
    if (font.missing_characters > 0) {
        write_warning(missing_characters_warning(std::get<std::string>(path),
                                                 font.missing_characters),
                      console);
    }
    return font.font;
}

std::optional<ErrorStop> write_page_image(const PreparedFile& file, const PngRequest& request,
                                          console::Console& console) {
    const auto font = chosen_font(request.font, request.code_page, console);
    if (const auto* stop = std::get_if<ErrorStop>(&font)) return *stop;
    if (request.every_page) {
        return write_every_page(file.lines, file.slots, file.palette, std::get<ConsoleFont>(font),
                                request.path, usable_cores());
    }
    return write_png_file(
        page_image(file.lines, file.slots, file.palette, request.page, std::get<ConsoleFont>(font)),
        request.path);
}

}  // namespace

// The screen is the viewer's own, drawn on the model of a console in the file's colours.
ScreenImage page_image(const LineStore& lines, const SlotTable& slots, const FilePalette& palette,
                       long long page, const ConsoleFont& font) {
    console::ModelConsole model;
    program_palette(palette, model);
    show_page(lines, slots, page, model);
    return screen_image(model.screen(), palette, font);
}

int run_png(std::string_view tail, console::Console& console, const PngRequest& request,
            int stream) {
    PreparedFile file;
    if (const auto status = prepare_file(tail, console, file, stream)) return *status;

    if (const std::optional<ErrorStop> stop = write_page_image(file, request, console)) {
        write_error_report(*stop, console);
        return exit_error_stop;
    }
    return exit_viewed;
}

int run_html(std::string_view tail, console::Console& console, int output,
             const HtmlRequest& request, int stream) {
    PreparedFile file;
    if (const auto status = prepare_file(tail, console, file, stream)) return *status;

    std::string web_font;
    if (request.vga || request.font) {
        const auto font = chosen_font(request.font, request.code_page, console);
        if (const auto* stop = std::get_if<ErrorStop>(&font)) {
            write_error_report(*stop, console);
            return exit_error_stop;
        }
        web_font = truetype_font(std::get<ConsoleFont>(font));
    }
    OutputResult written;
    render_html(file_title(file), file.lines, file.slots, file.palette,
                descriptor_sink(output, written), web_font);
    return end_output_mode(written, console);
}

}  // namespace viewer
