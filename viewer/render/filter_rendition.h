// The file as text for other programs: when standard output is no terminal, every line is
// written as UTF-8 with 24-bit colour escapes, so that pagers, grep and any terminal show
// it as the screen would. Codes are consumed as the page renderer consumes them in a coded
// line; the colour in force runs on from line to line, yet every line opens with its colour
// and ends with a reset, so that each one stands alone for line-based tools. Lines are
// neither cut nor wrapped.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "charset/glyph_table.h"
#include "viewer/bits/block_bits.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"
#include "viewer/render/colour_rendition.h"
#include "viewer/render/rendition_ranges.h"

namespace viewer {

inline constexpr std::string_view reset_escape = "\x1b[0m";

// The escape "ESC[38;2;R;G;Bm" that selects one attribute's colour.
struct ColourEscape {
    char bytes[20] = {};
    std::uint8_t length = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB, to tell equal colours apart from equal attributes

    std::string_view text() const { return {bytes, length}; }
};

using AttributeEscapes = std::array<ColourEscape, attribute_count>;

ColourEscape colour_escape(console::Rgb6 colour);

// The escapes of the colours that attributes 0..15 show in `palette`.
AttributeEscapes attribute_escapes(const FilePalette& palette);

// Lines as UTF-8 with 24-bit colour escapes: each line opens with its colour, also a line
// without glyphs, and ends with a reset.
class AnsiStyle {
public:
    // Both are kept by reference.
    AnsiStyle(const AttributeEscapes& escapes, const charset::GlyphTable& glyphs)
        : escapes_(&escapes), glyphs_(&glyphs) {}

    static constexpr std::size_t colour_room = sizeof(ColourEscape::bytes);
    static constexpr std::size_t line_room = colour_room + reset_escape.size() + 1;
    // A character in UTF-8.
    static constexpr std::size_t longest_glyph = 4;

    // The bytes that are no plain ASCII: their glyph is not the byte itself. Plain ASCII,
    // 0x20..0x7E, is where one above the byte is above 0x20 as a signed byte (0x7F..0xFF
    // wrap to negative or zero): one compare, where the unsigned test takes three.
    static std::uint64_t special_bytes(const char* chunk) {
        return ~block_bits(chunk, [](Bytes16 bytes) {
            return std::bit_cast<SignedBytes16>(bytes + 1) > 0x20;
        });
    }
    const charset::GlyphTable& glyphs() const { return *glyphs_; }

    std::uint32_t rgb(int attribute) const { return escape(attribute).rgb; }
    // Inline, as the writers below: a dense file changes colour every few characters.
    char* change_colour(int attribute, bool, char* out) const {
        const ColourEscape& chosen = escape(attribute);
        std::memcpy(out, chosen.bytes, sizeof chosen.bytes);
        return out + chosen.length;
    }
    char* open_line(LineNumber, char* out) const { return out; }
    char* end_line(bool shown, int opening, char* out) const {
        if (!shown) out = change_colour(opening, true, out);
        std::memcpy(out, line_end.data(), line_end.size());
        return out + line_end.size();
    }

private:
    using SignedBytes16 = signed char __attribute__((vector_size(16)));
    static constexpr std::string_view line_end = "\x1b[0m\n";

    const ColourEscape& escape(int attribute) const {
        return (*escapes_)[static_cast<std::size_t>(attribute)];
    }

    const AttributeEscapes* escapes_;
    const charset::GlyphTable* glyphs_;
};

using AnsiRendition = ColourRendition<AnsiStyle>;

// Renders lines 1..n of `lines` into `sink` with the glyphs of `glyphs`, on several threads
// at once when the file is large, the pieces handed on in order. Returns false when the
// sink stopped it.
bool render_file(const LineStore& lines, const SlotTable& slots, const FilePalette& palette,
                 const charset::GlyphTable& glyphs, const RenditionSink& sink);

// Renders the file to the open descriptor `fd`. Expects SIGPIPE to be ignored, so that a
// closed pipe shows as EPIPE.
OutputResult write_rendition(const LineStore& lines, const SlotTable& slots,
                             const FilePalette& palette, const charset::GlyphTable& glyphs,
                             int fd);

}  // namespace viewer
