/*
 * Exports a prepared file as a web page or as PNG images. Both runs prepare the file, warn of
 * overflow, get a font through chosen_font (the web page only on request) and then write. Warnings
 * go to diagnostics and let the run go on, while an ErrorStop from the font or the image is
 * wrapped by error_report into the complaint that ends it. The output reads the file's lines,
 * slots and palette, so the file is moved into keep only afterwards.
 */
#include "viewer/export_modes.h"

#include <utility>

#include "charset/glyph_table.h"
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
    // A view into the file's own name, so the title must be used before the file is moved:
    // "a/b.txt" gives "b.txt" without a copy.
    const std::string_view name = file.name;
    const auto slash = name.rfind('/');
    if (file.stream || slash == std::string_view::npos) return name;
    return name.substr(slash + 1);
}

// The font file asked for, else the system's console font.
Result<std::string> font_path(const std::optional<std::string>& font) {
    if (font) return *font;
    if (auto system = find_system_font()) return *system;
    return ErrorStop{error_file_not_found,
                     "keine Konsolenschrift gefunden: --font SCHRIFT nennt eine, "
                     "das Paket console-data bringt eine mit"};
}

Result<Done> write_page_image(const PreparedFile& file, const PngRequest& request,
                              console::Console& diagnostics) {
    // The font comes first, so a font failure returns before any image is written.
    const Result<ConsoleFont> font = chosen_font(request.font, request.code_page, diagnostics);
    if (!font) return font.failure();
    if (request.every_page) {
        // request.page plays no part here; every page is drawn, with usable_cores() as the number
        // of threads.
        return write_every_page(file.lines, file.slots, file.palette, *font, request.path,
                                usable_cores());
    }
    // The image is complete before write_png_file is called, as it is one of its arguments.
    return write_png_file(page_image(file.lines, file.slots, file.palette, request.page, *font),
                          request.path);
}

}  // namespace

Result<ConsoleFont> chosen_font(const std::optional<std::string>& file,
                                std::optional<int> code_page, console::Console& diagnostics) {
    const Result<std::string> path = font_path(file);
    if (!path) return path.failure();
    const Result<LoadedFont> font = load_font(*path, code_page);
    if (!font) return font.failure();
    if (font->missing_characters > 0) {
        const std::string warning =
            missing_characters_warning(*path, font->missing_characters, font->code_page);
        // The newline closes the line, as complaint_of would otherwise mark it open. The status
        // exit_viewed does not end the run: the font is still returned below.
        write_complaint(complaint_of(warning + "\n", exit_viewed), diagnostics);
    }
    return font->font;
}


// The screen is the viewer's own, drawn on the model of a console in the file's colours.
ScreenImage page_image(const LineStore& lines, const SlotTable& slots, const FilePalette& palette,
                       long long page, const ConsoleFont& font) {
    // A new model for each call, so no marks from an earlier drawing can show in this image. The
    // palette is programmed before the page is drawn.
    console::ModelConsole model;
    program_palette(palette, model);
    show_page(lines, slots, page, model);
    return screen_image(model.screen(), palette, font);
}

Result<Done, Complaint> run_png(std::string_view tail, console::Console& diagnostics,
                                const PngRequest& request, int stream, PreparedFile* keep) {
    auto prepared = prepare_file(tail, stream);
    if (!prepared) return prepared.failure();
    warn_of_overflow(*prepared, diagnostics);
    const Result<Done> written = write_page_image(*prepared, request, diagnostics);
    // Moved before the check of written, so the caller gets the file even when the image failed.
    // The failure is held in written itself and does not depend on the file.
    if (keep != nullptr) *keep = std::move(*prepared);
    if (!written) return error_report(written.failure());
    return Done{};
}

Result<Done, Complaint> run_html(std::string_view tail, console::Console& diagnostics, int output,
                                 const HtmlRequest& request, int stream, PreparedFile* keep) {
    auto prepared = prepare_file(tail, stream);
    if (!prepared) return prepared.failure();
    PreparedFile& file = *prepared;
    warn_of_overflow(file, diagnostics);

    std::string web_font;
    // Naming a font is enough to have one carried in the page, even without vga. It is loaded
    // before render_html starts, so a font that fails ends the run with nothing on the output, and
    // with keep untouched.
    if (request.vga || request.font) {
        const Result<ConsoleFont> font = chosen_font(request.font, request.code_page, diagnostics);
        if (!font) return error_report(font.failure());
        web_font = truetype_font(*font, request.text.characters);
    }
    // Handed to the sink for the rendering and read by output_end afterwards, so it must outlive
    // the render_html call.
    OutputResult written;
    render_html(file_title(file), file.lines, file.slots, file.palette, request.text.glyphs,
                descriptor_sink(output, written), web_font);
    // file refers to the value inside prepared, which is moved from here on; nothing below may
    // read it.
    if (keep != nullptr) *keep = std::move(file);
    return output_end(written);
}

}  // namespace viewer
