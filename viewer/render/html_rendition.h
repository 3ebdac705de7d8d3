// The file as a web page for publishing: one standalone HTML5 document, without script
// or anything fetched, that holds the whole file as one <pre> of lines, black behind them,
// 80 columns wide. The colour walk is the filter's: each run of one colour is a <span>
// whose class names the colour, no run crosses a line end, and every byte shows as its
// code page 437 glyph, the five that HTML reads ("<", ">", "&" and both quotes) escaped,
// so that a file holding "<script>" shows that text; a run of full or half blocks is a
// <span> of its own, which joins them. Printed, every 25 lines start a page.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "charset/glyph_table.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"
#include "viewer/render/colour_rendition.h"
#include "viewer/render/filter_rendition.h"
#include "viewer/render/rendition_ranges.h"

namespace viewer {

// Lines printed on one page, as the screen shows them.
inline constexpr LineNumber printed_page_lines = 25;

// 0xRRGGBB of attributes 0..15.
using AttributeColours = std::array<std::uint32_t, attribute_count>;

AttributeColours attribute_colours(const FilePalette& palette);

// Lines as spans of the page's colour classes. Attributes of one colour share the class of
// the lowest of them.
class HtmlStyle {
public:
    // The glyphs are those of `glyphs`, the bytes that HTML reads written as entities.
    HtmlStyle(const AttributeColours& colours, const charset::GlyphTable& glyphs);

    static constexpr std::size_t colour_room = 24;
    // A new printed page before the line, and the closing of its last run after it.
    static constexpr std::size_t line_room = 32;
    static constexpr std::size_t longest_glyph = 6;

    // The bytes outside plain ASCII, and those that HTML reads.
    static std::uint64_t special_bytes(const char* chunk) {
        return block_bits(chunk, [](Bytes16 bytes) {
            return (bytes - 0x20 > 0x5E) | (bytes == '<') | (bytes == '>') | (bytes == '&') |
                   (bytes == '"') | (bytes == '\'');
        });
    }
    const charset::GlyphTable& glyphs() const { return glyphs_; }
    // Full and half blocks side by side leave faint seams where the font's cells end
    // between two pixels: a run of one of them is a span that the page paints as a whole.
    static int joined_kind(char byte) {
        switch (byte) {
            case '\xDB': return 1;  // full block
            case '\xDF': return 2;  // upper half
            case '\xDC': return 3;  // lower half
            default: return 0;
        }
    }
    static constexpr std::size_t joined_room = 22;
    char* open_joined(int kind, char* out) const;
    char* close_joined(char* out) const;

    std::uint32_t rgb(int attribute) const { return colours_[index(attribute)]; }
    // Inline: a dense file changes colour every few characters.
    char* change_colour(int attribute, bool first, char* out) const {
        const Opening& opening = (first ? first_ : changed_)[index(attribute)];
        std::memcpy(out, opening.bytes, sizeof opening.bytes);
        return out + opening.length;
    }
    char* open_line(LineNumber number, char* out) const;
    char* end_line(bool shown, int opening, char* out) const;

    // The class that shows `attribute`: "c" and the lowest attribute of its colour.
    std::string class_of(int attribute) const;

private:
    struct Opening {
        char bytes[colour_room] = {};
        std::uint8_t length = 0;
    };

    static std::size_t index(int attribute) { return static_cast<std::size_t>(attribute); }

    AttributeColours colours_;
    charset::GlyphTable glyphs_;
    std::array<Opening, attribute_count> first_;    // "<span class=cK>"
    std::array<Opening, attribute_count> changed_;  // "</span><span class=cK>"
};

// Code page 437 text as a page's UTF-8, the characters that HTML reads escaped.
std::string html_text(std::string_view bytes);

// The attributes the file's text can show: 15, where text stands before any code, and
// every one that a code sets.
std::bitset<attribute_count> colours_in_use(const LineStore& lines, const SlotTable& slots);

// The document up to the first line: its head with the title `name` (the file's name as
// the system gives it) and a class for each colour of `in_use`. With the bytes of a
// TrueType `web_font` (see web_font.h), the page carries that font and shows its text in
// it; without, in the browser's monospace font.
std::string html_opening(std::string_view name, const AttributeColours& colours,
                         std::bitset<attribute_count> in_use, std::string_view web_font = {});
// The rest of the document after the last line.
std::string_view html_closing();

// Renders the whole document for the file, its text in the glyphs of `glyphs`, into `sink`;
// returns false when it stopped.
bool render_html(std::string_view name, const LineStore& lines, const SlotTable& slots,
                 const FilePalette& palette, const charset::GlyphTable& glyphs,
                 const RenditionSink& sink,
                 std::string_view web_font = {});

}  // namespace viewer
