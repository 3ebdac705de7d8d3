// The file as text for other programs: when standard output is no terminal, every line is
// written as UTF-8 with 24-bit colour escapes, so that pagers, grep and any terminal show
// it as the screen would. Codes are consumed as the page renderer consumes them in a coded
// line; the colour in force runs on from line to line, yet every line opens with its colour
// and ends with a reset, so that each one stands alone for line-based tools. Lines are
// neither cut nor wrapped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/line_store.h"
#include "viewer/slot_table.h"

namespace viewer {

inline constexpr int attribute_count = 16;
// Text before the file's first code shows in this attribute, as on the screen.
inline constexpr int first_colour = 15;
inline constexpr std::string_view reset_escape = "\x1b[0m";

// The escape "ESC[38;2;R;G;Bm" that selects one attribute's colour.
struct ColourEscape {
    char bytes[20] = {};
    std::uint8_t length = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB, to tell equal colours apart from equal attributes

    std::string_view text() const { return {bytes, length}; }
};

using AttributeEscapes = std::array<ColourEscape, attribute_count>;

// An 8-bit component from a 6-bit DAC component, rounded: 0 -> 0, 63 -> 255.
constexpr std::uint8_t component_8bit(std::uint8_t v6) {
    return static_cast<std::uint8_t>((v6 * 255 + 31) / 63);
}

ColourEscape colour_escape(console::Rgb6 colour);

// The colours that attributes 0..15 show now, through the console's palette registers and
// DAC; read after slot assignment, they hold the file's own colours.
AttributeEscapes attribute_escapes(console::Console& console);

// Renders lines one after another, carrying the colour in force from each to the next.
class AnsiRendition {
public:
    AnsiRendition(const SlotTable& slots, const AttributeEscapes& escapes);

    // The most bytes the rendition of a line of `length` bytes can take.
    static std::size_t bound(std::size_t length);

    // Writes the rendition of `line`, its line end included, at `out`, which has room for
    // bound(line.size()) bytes; returns the end of what was written.
    char* render_line(std::string_view line, char* out);

    int colour() const { return colour_; }

private:
    struct Glyph {
        char bytes[4];
        std::uint8_t length;
    };

    // Consumes the code at `at` (a marker byte) and returns the position after it.
    const char* consume_code(const char* at, const char* end);
    // Writes the glyphs from `at` up to the next marker byte or `end`.
    const char* write_glyphs(const char* at, const char* end, char*& out) const;
    char* write_escape(int attribute, char* out) const;

    const SlotTable& slots_;
    const AttributeEscapes& escapes_;
    std::array<Glyph, 256> glyphs_{};
    int colour_ = first_colour;
};

// Receives the rendition in large pieces; returns false to stop it.
using RenditionSink = std::function<bool(std::string_view piece)>;

// Renders lines 1..n of `lines` into `sink`. Returns false when the sink stopped it.
bool render_file(const LineStore& lines, const SlotTable& slots, const AttributeEscapes& escapes,
                 const RenditionSink& sink);

struct OutputResult {
    enum class End {
        complete,
        reader_gone,  // the pipe's reader closed it: nobody wants the rest
        failed,
    };
    End end = End::complete;
    int error = 0;  // the system's error code when failed
};

// Renders the file to the open descriptor `fd`. Expects SIGPIPE to be ignored, so that a
// closed pipe shows as EPIPE.
OutputResult write_rendition(const LineStore& lines, const SlotTable& slots,
                             const AttributeEscapes& escapes, int fd);

}  // namespace viewer
