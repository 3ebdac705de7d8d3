// The walk that every rendition of the file as text shares: codes consumed as the page
// renderer consumes them in a coded line, the colour in force carried from each line to
// the next. Each line is looked at 64 bytes at a time for the few bytes that are not
// written as they stand (codes, and bytes whose glyph is not the byte itself); the runs
// between them are copied whole in fixed blocks, each such byte's form comes ready from a
// table. Lines are neither cut nor wrapped. A style says how a change of colour, a glyph
// and a line's ends are written, so that terminal escapes and a web page read the file in
// one way.
//
// A style provides:
//   colour_room, line_room, longest_glyph   the most bytes a colour change, a line's two
//                                           ends and a glyph take
//   special_bytes(chunk)                    one bit per byte of 64 whose glyph is not the
//                                           byte itself; marker bytes among them
//   glyphs()                                the forms of the bytes (a charset::GlyphTable)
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
#include <vector>

#include "charset/glyph_table.h"
#include "console/video_palette.h"
#include "viewer/bits/block_bits.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/grammar/marker_bits.h"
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
          glyphs_(&style_.glyphs()),
          colour_(colour),
          in_place_end_(readable.size() >= chunk_size
                            ? reinterpret_cast<std::uintptr_t>(readable.data()) + readable.size() -
                                  chunk_size
                            : 0) {}
    ColourRendition(const ColourRendition&) = delete;
    ColourRendition& operator=(const ColourRendition&) = delete;

    // The most bytes the rendition of a line of `length` bytes can take: each byte may be a
    // glyph that needs its colour first, the line has its two ends, and the copies of plain
    // runs and of glyphs may write up to a block past the end.
    static constexpr std::size_t bound(std::size_t length) {
        return length * (Style::colour_room + Style::longest_glyph) + Style::line_room + run_block;
    }

    // Writes the rendition of line `number`, `line`, with its line ends, at `out`, which has
    // room for bound(line.size()) bytes; returns the end of what was written.
    // A line that is not `coded` holds no marker byte: its bytes are not looked at for codes.
    char* render_line(LineNumber number, std::string_view line, char* out, bool coded = true) {
        return render_line(line, style_.open_line(number, out), coded);
    }
    // Inline, with the walk of a line without codes: most lines of most files hold none,
    // and a call per line costs as much as a line's few glyphs.
    [[gnu::always_inline]] char* render_line(std::string_view line, char* out, bool coded = true) {
        const char* const bytes = readable_line(line);
        if (coded || line.empty()) return render_coded(bytes, line.size(), out);
        return render_uncoded(bytes, line.size(), out);
    }

    int colour() const { return colour_; }

private:
    static_assert(Style::longest_glyph <= charset::GlyphForm::most);
    static_assert(joined_ends_fit<Style>());
    // Plain runs are copied as one block of this many bytes: no run goes on past the chunk
    // it lies in. At least a glyph's whole form too, which is copied alike.
    static constexpr std::size_t run_block = 64;
    static_assert(run_block >= sizeof(charset::GlyphForm));
    // The line's bytes are looked at this many at a time: a line is read up to this many
    // bytes past its end.
    static constexpr std::size_t chunk_size = block_size;
    static_assert(run_block >= chunk_size);
    static constexpr std::uint32_t no_colour_shown = 0xFFFFFFFF;

    // The bits below bit `bit` (at least 1), all of them from 64 on; without a branch.
    static std::uint64_t bits_below(std::size_t bit) {
        return (std::uint64_t{2} << (std::min<std::size_t>(bit, 64) - 1)) - 1;
    }
    // Copies a run of `length` bytes, at most a block, as one block: the room after `to`
    // allows it, and a copy of fixed size costs far less than one told its length.
    static char* copy_run(const char* from, std::size_t length, char* to) {
        std::memcpy(to, from, run_block);
        return to + length;
    }
    // Copies the form of `byte` from `forms`, the style's glyphs; it counts when `counts` is
    // 1, not when 0, without a branch.
    static char* copy_glyph(const charset::GlyphTable& forms, char byte, char* to,
                            std::size_t counts = 1) {
        const charset::GlyphForm& form = forms[static_cast<unsigned char>(byte)];
        std::memcpy(to, form.bytes, sizeof form.bytes);
        return to + (form.size() & (0 - counts));
    }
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
    // Writes the bytes from `at` to `stop`, within the chunk at `chunk` of `bytes`, whose
    // bytes with a glyph of their own are the bits `glyphs`: each glyph after the run before
    // it, then the run left; `at` moves to `stop`.
    [[gnu::always_inline]] char* write_span(const charset::GlyphTable& forms, const char* bytes,
                                            std::size_t chunk, std::uint64_t glyphs,
                                            std::size_t stop, std::size_t& at, int& joining,
                                            char* out) const {
        for (; glyphs != 0; glyphs &= glyphs - 1) {
            const std::size_t next = chunk + static_cast<std::size_t>(std::countr_zero(glyphs));
            if constexpr (JoinsGlyphs<Style>) {
                if (next > at) out = join(joining, out);
            }
            out = copy_run(bytes + at, next - at, out);
            out = copy_glyph(forms, bytes[next], join(joining, out, bytes[next]));
            at = next + 1;
        }
        if constexpr (JoinsGlyphs<Style>) {
            if (stop > at) out = join(joining, out);
        }
        out = copy_run(bytes + at, stop - at, out);
        at = stop;
        return out;
    }
    // The bytes of `line` followed by a chunk's bytes that may be read: in place where the
    // readable bytes allow it, else a copy.
    const char* readable_line(std::string_view line) {
        if (reinterpret_cast<std::uintptr_t>(line.data()) + line.size() <= in_place_end_) {
            return line.data();
        }
        if (copy_.size() < line.size() + chunk_size) copy_.resize(line.size() + chunk_size);
        if (!line.empty()) std::memcpy(copy_.data(), line.data(), line.size());
        return copy_.data();
    }

    // render_line for the `length` bytes at `bytes`, which may be read a chunk past them.
    // Flattened, the look-up of a code's slot too: a dense file has a code every few bytes,
    // and a call for each costs more than the look-up.
    [[gnu::flatten]] char* render_coded(const char* bytes, std::size_t length, char* out);
    // render_line for a line of at least one byte and no code: one colour from its first
    // byte to its last, so that the work left is the glyphs.
    [[gnu::always_inline]] char* render_uncoded(const char* bytes, std::size_t length, char* out);

    SlotIndex index_;
    Style style_;
    const charset::GlyphTable* glyphs_;  // the style's
    int colour_;
    // Where a line may end at the latest to be read in place, a chunk past its end; 0 when
    // nothing past a line may be read. An address, so that one compare tells.
    std::uintptr_t in_place_end_;
    std::vector<char> copy_;    // a line near the end of what may be read
};

template <class Style>
char* ColourRendition<Style>::render_coded(const char* bytes, std::size_t length, char* out) {
    // Held here: the compiler cannot tell that the writes leave the members as they are.
    const charset::GlyphTable& forms = *glyphs_;
    int colour = colour_;
    const int opening_colour = colour;
    std::uint32_t shown = no_colour_shown;
    int joining = 0;  // the kind of run of joined glyphs that is open, if any
    // The first byte not written yet. Each chunk's bytes are all written before the next
    // chunk, but for those of a code that goes on into it: every run then lies within one
    // chunk and takes a single block.
    std::size_t at = 0;
    // The text before `stop`, whose glyphs are `glyphs` (bits of the chunk at `chunk`), in
    // the colour in force: a change only where the colour on show changes, so that codes
    // in a row cost one. Where the text ends at a code, whose marker is `stop_bit`, its
    // first glyph is written without a test whether there is one (else the marker's form,
    // which does not count): between codes there is seldom more than one glyph, and one
    // written in vain costs less than a wrong guess whether there is one.
    const auto write_text = [&](std::size_t chunk, std::size_t stop, std::uint64_t glyphs,
                                std::uint64_t stop_bit) {
        if (stop <= at) return;
        // The change is written either way and counts only where the colour on show
        // changes: next to a code, whether it does is a guess the processor often gets
        // wrong.
        const std::uint32_t wanted = style_.rgb(colour);
        char* const changed = style_.change_colour(colour, shown == no_colour_shown, out);
        out += (changed - out) & -static_cast<std::ptrdiff_t>(wanted != shown);
        shown = wanted;
        if (!JoinsGlyphs<Style> && stop_bit != 0) {
            const std::size_t found = glyphs != 0;
            const std::size_t next =
                chunk + static_cast<std::size_t>(std::countr_zero(glyphs | stop_bit));
            out = copy_glyph(forms, bytes[next], copy_run(bytes + at, next - at, out), found);
            at = next + found;
            glyphs &= glyphs - 1;
        }
        out = write_span(forms, bytes, chunk, glyphs, stop, at, joining, out);
    };
    for (std::size_t chunk = 0; chunk < length; chunk += chunk_size) {
        const std::size_t end = std::min(length, chunk + chunk_size);
        // The bytes of a code that began in the chunk before are no longer looked at.
        const std::uint64_t looked_at =
            bits_below(end - chunk) & ~(at > chunk ? bits_below(at - chunk) : 0);
        std::uint64_t markers = marker_bits(bytes + chunk) & looked_at;
        std::uint64_t glyphs = Style::special_bytes(bytes + chunk) & looked_at & ~markers;
        while (markers != 0) {
            const std::uint64_t before_code = (markers & (0 - markers)) - 1;
            const std::size_t next = chunk + static_cast<std::size_t>(std::countr_zero(markers));
            write_text(chunk, next, glyphs & before_code, before_code + 1);
            out = join(joining, out);
            const ColourCode code = code_at({bytes + next, length - next});
            colour = selected_attribute(code, index_).value_or(colour);
            at = next + code.size;
            // The glyphs before the code are written, and the bytes of the code are taken.
            const std::uint64_t taken = bits_below(at - chunk);
            markers &= ~taken;
            glyphs &= ~taken;
        }
        write_text(chunk, end, glyphs, 0);
    }
    out = join(joining, out);
    colour_ = colour;
    return style_.end_line(shown != no_colour_shown, opening_colour, out);
}

template <class Style>
inline char* ColourRendition<Style>::render_uncoded(const char* bytes, std::size_t length, char* out) {
    out = style_.change_colour(colour_, true, out);
    // Held here: the compiler cannot tell that the writes leave the member as it is.
    const charset::GlyphTable& forms = *glyphs_;
    int joining = 0;  // the kind of run of joined glyphs that is open, if any
    // The first byte not written yet. Each chunk's bytes are all written before the next
    // chunk: every run then lies within one chunk and takes a single block.
    std::size_t at = 0;
    for (std::size_t chunk = 0; chunk < length; chunk += chunk_size) {
        const std::size_t end = std::min(length, chunk + chunk_size);
        const std::uint64_t glyphs = Style::special_bytes(bytes + chunk) & bits_below(end - chunk);
        out = write_span(forms, bytes, chunk, glyphs, end, at, joining, out);
    }
    out = join(joining, out);
    return style_.end_line(true, colour_, out);
}

}  // namespace viewer
