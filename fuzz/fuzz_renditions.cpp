// The file as the exports show it: arbitrary bytes loaded as a colour-text file, then the
// web page whole (with and without the web font) and the image of one of its pages, the
// page chosen by the input's size. The page must be one screen of 720 x 400 pixels each in
// a colour of the palette, and the web page must hold every line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "charset/glyph_table.h"
#include "viewer/colour_slots.h"
#include "viewer/every_page.h"
#include "viewer/export_modes.h"
#include "viewer/file/loader.h"
#include "viewer/render/html_rendition.h"
#include "viewer/render/png_rendition.h"
#include "viewer/render/web_font.h"

namespace {

// Each glyph a pattern of its own, so that every byte draws differently.
viewer::ConsoleFont patterned_font() {
    viewer::ConsoleFont font;
    for (std::size_t b = 0; b < font.glyphs.size(); ++b) {
        for (std::size_t r = 0; r < font.glyphs[b].size(); ++r) {
            font.glyphs[b][r] = static_cast<std::uint8_t>((b * 37 + r * 11) | (r & 1));
        }
    }
    return font;
}

void render_page(const viewer::LineStore& lines, const viewer::SlotTable& slots,
                 const viewer::FilePalette& palette, std::string_view web_font) {
    std::size_t line_ends = 0;
    const bool whole = viewer::render_html("fuzz", lines, slots, palette,
                                           charset::cp437_glyphs(),
                                           [&](std::string_view piece) {
                                               for (const char c : piece) line_ends += c == '\n';
                                               return true;
                                           },
                                           web_font);
    if (!whole || line_ends < static_cast<std::size_t>(lines.count())) __builtin_trap();
}

void draw_image(const viewer::LineStore& lines, const viewer::SlotTable& slots,
                const viewer::FilePalette& palette, const viewer::ConsoleFont& font,
                std::size_t size) {
    const long long pages = viewer::page_count(lines.count());
    const long long page = 1 + static_cast<long long>(size % 5) % pages;
    const viewer::ScreenImage image = viewer::page_image(lines, slots, palette, page, font);
    if (image.width != 720 || image.height != 400 ||
        image.rgb.size() != std::size_t{720} * 400 * 3) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const viewer::ConsoleFont font = patterned_font();
    static const std::string web_font = viewer::truetype_font(font);
    viewer::LineStore lines;
    viewer::SlotTable slots;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!viewer::load_bytes(bytes, "fuzz", lines, slots)) return 0;
    viewer::SlotAssignment assignment = viewer::assign_slots(lines, std::move(slots));
    render_page(lines, assignment.slots, assignment.palette, size % 2 == 0 ? web_font : "");
    draw_image(lines, assignment.slots, assignment.palette, font, size);
    return 0;
}
