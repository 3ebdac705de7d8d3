/*
 * Builds the 24-bit colour escapes once per attribute, then renders the file's lines with them.
 * The escapes go into a table that the style reads at each colour change, so no number is
 * formatted during the walk. Output to a descriptor takes the same path through a sink, and its
 * outcome is read from the result given to that sink.
 */
#include "viewer/render/filter_rendition.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "viewer/render/rendition_ranges.h"

namespace viewer {

namespace {

char* append(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

ColourEscape colour_escape(console::Rgb6 colour) {
    ColourEscape escape;
    char* out = escape.bytes;
    // The longest escape takes 19 of the 20 bytes: 7 for the prefix, 11 for "255;255;255" and the
    // "m".
    char* const end = escape.bytes + sizeof escape.bytes;
    out = append("\x1b[38;2;", out);
    const std::uint8_t components[] = {component_8bit(colour.red), component_8bit(colour.green),
                                       component_8bit(colour.blue)};
    for (std::uint8_t c : components) {
        // The prefix already ends in ";", so the first component adds none.
        if (out[-1] != ';') *out++ = ';';
        out = std::to_chars(out, end, c).ptr;
        escape.rgb = escape.rgb << 8 | c;
    }
    *out++ = 'm';
    escape.length = static_cast<std::uint8_t>(out - escape.bytes);
    return escape;
}

AttributeEscapes attribute_escapes(const FilePalette& palette) {
    AttributeEscapes escapes;
    for (int a = 0; a < attribute_count; ++a) {
        escapes[static_cast<std::size_t>(a)] = colour_escape(palette.dac(a));
    }
    return escapes;
}

bool render_file(const LineStore& lines, const SlotTable& slots, const FilePalette& palette,
                 const charset::GlyphTable& glyphs, const RenditionSink& sink) {
    // The style keeps a pointer to this table, which must outlive the rendering.
    const AttributeEscapes escapes = attribute_escapes(palette);
    return render_in_ranges(lines, slots, AnsiStyle(escapes, glyphs), sink,
                            rendition_layout(lines.arena().size()));
}

OutputResult write_rendition(const LineStore& lines, const SlotTable& slots,
                             const FilePalette& palette, const charset::GlyphTable& glyphs,
                             int fd) {
    OutputResult result;
    render_file(lines, slots, palette, glyphs, descriptor_sink(fd, result));
    return result;
}

}  // namespace viewer
