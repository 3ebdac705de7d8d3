#include "viewer/render/html_rendition.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charset/glyph_table.h"
#include "console/cp437_text.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/parallel/parallel_pieces.h"
#include "viewer/slots/slot_index.h"
#include "viewer/render/data_url.h"
#include "viewer/render/web_font.h"

namespace viewer {

namespace {

constexpr std::string_view run_end = "</span>";
// The openings of the runs of joined glyphs, by kind.
constexpr std::string_view joined_runs[] = {"", "<span class=j>", "<span class=jt>",
                                            "<span class=jb>"};
static_assert(std::string_view("<span class=jt>").size() + run_end.size() <=
              HtmlStyle::joined_room);
constexpr std::string_view new_printed_page = "</span><span class=pg>";

char* append(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The entity for a byte that HTML reads, or nothing.
std::string_view entity_of(std::uint8_t byte) {
    switch (byte) {
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '&': return "&amp;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return {};
    }
}

// The page's form of a glyph of `glyphs`: an entity for a byte that HTML reads.
charset::GlyphForm html_form(const charset::GlyphTable& glyphs, std::uint8_t byte) {
    const std::string_view entity = entity_of(byte);
    return entity.empty() ? glyphs[byte] : charset::glyph_form(entity);
}

std::string hex_colour(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// The lowest attribute that shows the same colour as `attribute`.
int class_attribute(const AttributeColours& colours, int attribute) {
    int lowest = 0;
    while (colours[static_cast<std::size_t>(lowest)] != colours[static_cast<std::size_t>(attribute)]) {
        ++lowest;
    }
    return lowest;
}

constexpr std::string_view document_head =
    "<!DOCTYPE html>\n"
    "<html lang=\"de\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width\">\n";

constexpr std::string_view page_style =
    "html,body{margin:0;background:#000}\n"
    "pre{margin:0;padding:8px;width:80ch;color:#aaaaaa;";
constexpr std::string_view print_style =
    "@media print{html,body{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    ".pg{display:block;break-after:page}.pg:last-child{break-after:auto}}\n";

// Line height 1 lets the box-drawing and block glyphs of the monospace fonts meet the rows
// above and below them, as on the screen. A run of full blocks, or of upper or lower half
// blocks, is painted as the background of its text (all of it, its upper or its lower
// half), which is kept but not drawn: side by side, the glyphs leave seams where a cell
// ends between two pixels, and a glyph drawn over the background still shifts the colour
// there by one.
constexpr std::string_view monospace_style =
    "font:16px/1 \"DejaVu Sans Mono\",\"Liberation Mono\",\"Noto Sans Mono\",Menlo,Consolas,"
    "monospace}\n"
    ".j,.jt,.jb{-webkit-text-fill-color:transparent}\n"
    ".j{background:currentColor}\n"
    ".jt{background:linear-gradient(currentColor 50%,transparent 50%)}\n"
    ".jb{background:linear-gradient(transparent 50%,currentColor 50%)}\n";

// The page in the file's own 8x16 font: a cell is 9 x 16 pixels, the rows meet without a
// gap, and the blocks are the font's own glyphs, which fill their cells whole. Nothing may
// move a glyph off the pixel grid: no kerning, no ligatures, no smoothing of its edges.
std::string web_font_style(std::string_view truetype) {
    const std::string family(web_font_family);
    return "font:16px/16px " + family +
           ",monospace;font-kerning:none;font-variant-ligatures:none;"
           "-webkit-font-smoothing:none}\n"
           "@font-face{font-family:" + family + ";src:url(" + data_url("font/ttf", truetype) +
           ") format(\"truetype\");font-display:block}\n";
}

}  // namespace

std::string html_text(std::string_view bytes) {
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    std::string out;
    for (const char byte : bytes) out += html_form(glyphs, static_cast<std::uint8_t>(byte)).text();
    return out;
}

AttributeColours attribute_colours(const FilePalette& palette) {
    AttributeColours colours{};
    for (int a = 0; a < attribute_count; ++a) colours[static_cast<std::size_t>(a)] = palette.rgb(a);
    return colours;
}

HtmlStyle::HtmlStyle(const AttributeColours& colours, const charset::GlyphTable& glyphs)
    : colours_(colours) {
    for (std::size_t b = 0; b < glyphs_.size(); ++b) {
        glyphs_[b] = html_form(glyphs, static_cast<std::uint8_t>(b));
    }
    for (int a = 0; a < attribute_count; ++a) {
        const std::string opening = "<span class=" + class_of(a) + ">";
        Opening& first = first_[index(a)];
        first.length = static_cast<std::uint8_t>(append(opening, first.bytes) - first.bytes);
        Opening& changed = changed_[index(a)];
        char* const end = append(opening, append(run_end, changed.bytes));
        changed.length = static_cast<std::uint8_t>(end - changed.bytes);
    }
}

std::string HtmlStyle::class_of(int attribute) const {
    return "c" + std::to_string(class_attribute(colours_, attribute));
}

char* HtmlStyle::open_joined(int kind, char* out) const {
    return append(joined_runs[static_cast<std::size_t>(kind)], out);
}

char* HtmlStyle::close_joined(char* out) const { return append(run_end, out); }

char* HtmlStyle::open_line(LineNumber number, char* out) const {
    if (number > 1 && (number - 1) % printed_page_lines == 0) return append(new_printed_page, out);
    return out;
}

char* HtmlStyle::end_line(bool shown, int, char* out) const {
    if (shown) out = append(run_end, out);
    *out++ = '\n';
    return out;
}

std::bitset<attribute_count> colours_in_use(const LineStore& lines, const SlotTable& slots) {
    // A file dense with codes has millions of them: its ranges are read on every thread.
    const RenditionLayout layout = rendition_layout(lines.arena().size());
    std::vector<std::bitset<attribute_count>> found(range_count(lines, layout.range_bytes));
    const SlotIndex index(slots);
    run_shared(found.size(), layout.pieces, [&](std::size_t w) {
        const LineRange range = byte_range(lines, layout.range_bytes, w);
        // Gathered apart from the others' and stored once: neighbours share a cache line.
        std::bitset<attribute_count> here;
        for (LineNumber i = lines.last_marked_line_before(range.end); i >= range.first;
             i = lines.last_marked_line_before(i)) {
            scan_codes(lines.line(i), [](std::string_view) {}, [&](const ColourCode& code) {
                if (auto colour = selected_attribute(code, index)) {
                    here.set(static_cast<std::size_t>(*colour));
                }
            });
        }
        found[w] = here;
    });
    std::bitset<attribute_count> in_use;
    in_use.set(first_colour);
    for (const auto& range_colours : found) in_use |= range_colours;
    return in_use;
}

std::string html_opening(std::string_view name, const AttributeColours& colours,
                         std::bitset<attribute_count> in_use, std::string_view web_font) {
    const HtmlStyle style(colours, charset::cp437_glyphs());
    std::string head(document_head);
    // The name comes from the system, in UTF-8 where it is valid, as the viewer reads it.
    head += "<title>" + html_text(console::cp437_from_utf8(name)) + "</title>\n<style>\n";
    head += page_style;
    head += web_font.empty() ? std::string(monospace_style) : web_font_style(web_font);
    head += print_style;
    std::bitset<attribute_count> written;
    for (int a = 0; a < attribute_count; ++a) {
        const int shown = class_attribute(colours, a);
        if (!in_use.test(static_cast<std::size_t>(a)) || written.test(static_cast<std::size_t>(shown))) {
            continue;
        }
        written.set(static_cast<std::size_t>(shown));
        head += "." + style.class_of(a) + "{color:" +
                hex_colour(colours[static_cast<std::size_t>(a)]) + "}\n";
    }
    head += "</style>\n</head>\n<body>\n<pre><span class=pg>";
    return head;
}

std::string_view html_closing() { return "</span></pre>\n</body>\n</html>\n"; }

bool render_html(std::string_view name, const LineStore& lines, const SlotTable& slots,
                 const FilePalette& palette, const charset::GlyphTable& glyphs,
                 const RenditionSink& sink, std::string_view web_font) {
    const AttributeColours colours = attribute_colours(palette);
    if (!sink(html_opening(name, colours, colours_in_use(lines, slots), web_font))) return false;
    const bool complete = render_in_ranges(lines, slots, HtmlStyle(colours, glyphs), sink,
                                            rendition_layout(lines.arena().size()));
    return complete && sink(html_closing());
}

}  // namespace viewer
