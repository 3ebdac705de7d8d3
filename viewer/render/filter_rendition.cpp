#include "viewer/render/filter_rendition.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "console/cp437.h"
#include "viewer/render/rendition_ranges.h"

namespace viewer {

namespace {

constexpr std::string_view line_end = "\x1b[0m\n";

char* append(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

ColourEscape colour_escape(console::Rgb6 colour) {
    ColourEscape escape;
    char* out = escape.bytes;
    char* const end = escape.bytes + sizeof escape.bytes;
    out = append("\x1b[38;2;", out);
    const std::uint8_t components[] = {component_8bit(colour.red), component_8bit(colour.green),
                                       component_8bit(colour.blue)};
    for (std::uint8_t c : components) {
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

std::string_view AnsiStyle::glyph(std::uint8_t byte) { return console::cp437_glyph_utf8(byte); }

char* AnsiStyle::change_colour(int attribute, bool, char* out) const {
    const ColourEscape& chosen = escape(attribute);
    std::memcpy(out, chosen.bytes, sizeof chosen.bytes);
    return out + chosen.length;
}

char* AnsiStyle::end_line(bool shown, int opening, char* out) const {
    if (!shown) out = change_colour(opening, true, out);
    return append(line_end, out);
}

bool render_file(const LineStore& lines, const SlotTable& slots, const FilePalette& palette,
                 const RenditionSink& sink) {
    const AttributeEscapes escapes = attribute_escapes(palette);
    return render_in_ranges(lines, slots, escapes, sink, rendition_layout(lines.arena().size()));
}

OutputResult write_rendition(const LineStore& lines, const SlotTable& slots,
                             const FilePalette& palette, int fd) {
    OutputResult result;
    render_file(lines, slots, palette, descriptor_sink(fd, result));
    return result;
}

}  // namespace viewer
