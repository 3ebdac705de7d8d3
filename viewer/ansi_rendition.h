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
#include "viewer/block_bits.h"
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

// The colour in force after `line` when `colour` was before it: the codes alone, as the
// rendition consumes them.
int colour_after(std::string_view line, int colour, const SlotTable& slots);

// Renders lines one after another, carrying the colour in force from each to the next.
class AnsiRendition {
public:
    // Starts in `colour`. The lines to render lie within `readable`, when it is given,
    // whose bytes past a line may be read (never shown) where that is quicker than
    // stopping at its end.
    AnsiRendition(const SlotTable& slots, const AttributeEscapes& escapes,
                  std::string_view readable = {}, int colour = first_colour);

    // The most bytes the rendition of a line of `length` bytes can take: each byte may be a
    // glyph that needs its colour first, one escape opens a line without glyphs, and the
    // copies of plain runs may write up to a block past the end.
    static constexpr std::size_t bound(std::size_t length) {
        constexpr std::size_t escape = sizeof(ColourEscape::bytes);
        constexpr std::size_t line_end = reset_escape.size() + 1;
        return length * (escape + longest_glyph) + escape + line_end + run_block;
    }

    // Writes the rendition of `line`, its line end included, at `out`, which has room for
    // bound(line.size()) bytes; returns the end of what was written.
    char* render_line(std::string_view line, char* out);

    int colour() const { return colour_; }

private:
    static constexpr std::size_t longest_glyph = 3;  // in UTF-8
    // Plain runs are copied in blocks of this many bytes.
    static constexpr std::size_t run_block = 32;
    // The line's bytes are looked at this many at a time; a run copied from a chunk reads
    // up to read_ahead bytes from the chunk's start.
    static constexpr std::size_t chunk_size = block_size;
    static constexpr std::size_t read_ahead = 2 * chunk_size;

    struct Glyph {
        char bytes[4];
        std::uint8_t length;
    };

    // Copies `length` bytes in whole blocks, which may copy up to a block more than asked:
    // the room after `to` allows it, and a copy of fixed size costs far less than one told
    // its length.
    static char* copy_run(const char* from, std::size_t length, char* to);
    // Writes the glyphs from `at` up to the next marker byte or `end`.
    const char* write_glyphs(const char* at, const char* end, char*& out);
    // The `length` (at most chunk_size) bytes at `at`, followed by room for the runs'
    // copies to read past them: in place where the readable bytes allow it, else a copy.
    const char* chunk_at(const char* at, std::size_t length);
    char* write_escape(int attribute, char* out) const;

    const SlotTable& slots_;
    const AttributeEscapes& escapes_;
    std::array<Glyph, 256> glyphs_{};
    int colour_;
    const char* readable_end_;  // null when nothing past a line may be read
    std::array<char, read_ahead> chunk_{};  // a chunk near the end of what may be read
};

// Receives the rendition in large pieces; returns false to stop it.
using RenditionSink = std::function<bool(std::string_view piece)>;

// Renders lines 1..n of `lines` into `sink`, on several threads at once when the file is
// large, the pieces handed on in order. Returns false when the sink stopped it.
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
