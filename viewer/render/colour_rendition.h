// The walk that every rendition of the file as text shares: codes consumed as the page
// renderer consumes them in a coded line, the colour in force carried from each line to
// the next, plain runs found 64 bytes at a time and copied in fixed blocks. Lines are
// neither cut nor wrapped. A style says how a change of colour, a glyph and a line's ends
// are written, so that terminal escapes and a web page read the file in one way.
//
// A style provides:
//   colour_room, line_room, longest_glyph   the most bytes a colour change, a line's two
//                                           ends and a glyph take (a glyph at most 8)
//   special_bytes(chunk)                    one bit per byte of 64 whose glyph is not the
//                                           byte itself; marker bytes among them
//   glyph(byte)                             that glyph's bytes
//   rgb(attribute)                          the colour shown, so that attributes of one
//                                           colour need no change
//   change_colour(attribute, first, out)    writes a change (the line's first or a later)
//   open_line(number, out), end_line(shown, opening, out)
// and may provide, for glyphs whose neighbours must join without a seam:
//   joined_kind(byte)                       which kind of run the byte's glyph joins,
//                                           from 1, or 0 for none
//   open_joined(kind, out), close_joined(out)   write the two ends of a run
//   joined_room                             the most bytes an end and the next opening
//                                           take, at most colour_room
// Each writer may copy a fixed number of bytes, up to its room, and returns the end of
// what counts.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/video_palette.h"
#include "viewer/bits/block_bits.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_index.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// Text before the file's first code shows in this attribute, as on the screen.
inline constexpr int first_colour = 15;

using console::component_8bit;

template <class Style>
concept JoinsGlyphs = requires(char byte) { Style::joined_kind(byte); };

// The ends of a run take the room of a colour change: a run begins or ends only next to a
// glyph or a code, and each of those has that room.
template <class Style>
constexpr bool joined_ends_fit() {
    if constexpr (JoinsGlyphs<Style>) return Style::joined_room <= Style::colour_room;
    return true;
}

// Renders lines one after another in `Style`, carrying the colour in force from each to
// the next.
template <class Style>
class ColourRendition {
public:
    // Starts in `colour`. The lines to render lie within `readable`, when it is given,
    // whose bytes past a line may be read (never shown) where that is quicker than
    // stopping at its end.
    ColourRendition(const SlotTable& slots, Style style, std::string_view readable = {},
                    int colour = first_colour)
        : index_(slots),
          style_(std::move(style)),
          colour_(colour),
          readable_end_(readable.data() + readable.size()) {
        for (std::size_t b = 0; b < glyphs_.size(); ++b) {
            const std::string_view bytes = Style::glyph(static_cast<std::uint8_t>(b));
            std::memcpy(glyphs_[b].bytes, bytes.data(), bytes.size());
            glyphs_[b].length = static_cast<std::uint8_t>(bytes.size());
        }
    }

    // The most bytes the rendition of a line of `length` bytes can take: each byte may be a
    // glyph that needs its colour first, the line has its two ends, and the copies of plain
    // runs may write up to a block past the end.
    static constexpr std::size_t bound(std::size_t length) {
        return length * (Style::colour_room + Style::longest_glyph) + Style::line_room + run_block;
    }

    // Writes the rendition of line `number`, `line`, with its line ends, at `out`, which has
    // room for bound(line.size()) bytes; returns the end of what was written.
    char* render_line(LineNumber number, std::string_view line, char* out) {
        return render_line(line, style_.open_line(number, out));
    }
    char* render_line(std::string_view line, char* out);

    int colour() const { return colour_; }

private:
    static_assert(Style::longest_glyph <= 8);
    static_assert(joined_ends_fit<Style>());
    // Plain runs are copied in blocks of this many bytes.
    static constexpr std::size_t run_block = 32;
    // The line's bytes are looked at this many at a time; a run copied from a chunk reads
    // up to read_ahead bytes from the chunk's start.
    static constexpr std::size_t chunk_size = block_size;
    static constexpr std::size_t read_ahead = 2 * chunk_size;
    static constexpr std::uint32_t no_colour_shown = 0xFFFFFFFF;

    struct Glyph {
        char bytes[8];
        std::uint8_t length;
    };

    // Copies `length` bytes in whole blocks, which may copy up to a block more than asked:
    // the room after `to` allows it, and a copy of fixed size costs far less than one told
    // its length.
    static char* copy_run(const char* from, std::size_t length, char* to) {
        char* const end = to + length;
        do {
            std::memcpy(to, from, run_block);
            to += run_block;
            from += run_block;
        } while (to < end);
        return end;
    }
    // Writes the glyphs from `at` up to the next marker byte or `end`.
    const char* write_glyphs(const char* at, const char* end, char*& out);
    // Where the style joins glyphs: ends the run of kind `joining` at `to` and opens one
    // where `byte` changes the kind, or (for no byte) ends the run that is open.
    char* join(int& joining, char* to, std::optional<char> byte = std::nullopt) const {
        if constexpr (JoinsGlyphs<Style>) {
            const int kind = byte ? Style::joined_kind(*byte) : 0;
            if (kind != joining) {
                if (joining != 0) to = style_.close_joined(to);
                if (kind != 0) to = style_.open_joined(kind, to);
                joining = kind;
            }
        }
        return to;
    }
    // The `length` (at most chunk_size) bytes at `at`, followed by room for the runs'
    // copies to read past them: in place where the readable bytes allow it, else a copy.
    const char* chunk_at(const char* at, std::size_t length) {
        if (readable_end_ != nullptr && static_cast<std::size_t>(readable_end_ - at) >= read_ahead) {
            return at;
        }
        std::memcpy(chunk_.data(), at, length);
        return chunk_.data();
    }

    SlotIndex index_;
    Style style_;
    std::array<Glyph, 256> glyphs_{};
    int colour_;
    const char* readable_end_;  // null when nothing past a line may be read
    std::array<char, read_ahead> chunk_{};  // a chunk near the end of what may be read
};

template <class Style>
const char* ColourRendition<Style>::write_glyphs(const char* at, const char* end, char*& out) {
    // A local cursor: stores through a char pointer could alias `out` itself.
    char* to = out;
    int joining = 0;  // the kind of run of joined glyphs that is open, if any
    while (at < end) {
        const std::size_t length = std::min<std::size_t>(end - at, chunk_size);
        const char* const chunk = chunk_at(at, length);
        std::uint64_t special = Style::special_bytes(chunk);
        if (length < chunk_size) special &= (std::uint64_t{1} << length) - 1;
        std::size_t done = 0;
        for (; special != 0; special &= special - 1) {
            const auto next = static_cast<std::size_t>(std::countr_zero(special));
            if (next > done) to = join(joining, to);
            to = copy_run(chunk + done, next - done, to);
            const char byte = chunk[next];
            if (is_marker(byte)) {
                out = join(joining, to);
                return at + next;
            }
            to = join(joining, to, byte);
            const Glyph& glyph = glyphs_[static_cast<unsigned char>(byte)];
            std::memcpy(to, glyph.bytes, sizeof glyph.bytes);
            to += glyph.length;
            done = next + 1;
        }
        if (length > done) to = join(joining, to);
        to = copy_run(chunk + done, length - done, to);
        at += length;
    }
    out = join(joining, to);
    return at;
}

template <class Style>
char* ColourRendition<Style>::render_line(std::string_view line, char* out) {
    const int opening_colour = colour_;
    std::uint32_t shown = no_colour_shown;
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end) {
        if (is_marker(*at)) {
            const ColourCode code = code_at({at, static_cast<std::size_t>(end - at)});
            colour_ = selected_attribute(code, index_).value_or(colour_);
            at += code.size;
            continue;
        }
        // A change only where the colour on show changes, so codes in a row cost one.
        const std::uint32_t wanted = style_.rgb(colour_);
        if (wanted != shown) {
            out = style_.change_colour(colour_, shown == no_colour_shown, out);
            shown = wanted;
        }
        at = write_glyphs(at, end, out);
    }
    return style_.end_line(shown != no_colour_shown, opening_colour, out);
}

}  // namespace viewer
