/*
 * Turns lines of CP437 text with embedded colour codes into UTF-8 with 24-bit ANSI colour escapes
 * and writes them to a file descriptor. Two tables are built before rendering: one escape per
 * attribute and one UTF-8 glyph per byte value. Rendering a line alternates between consuming
 * codes, which only move the current colour, and copying glyphs up to the next code. That colour
 * carries over from line to line, so lines must be rendered in order or start from the colour a
 * scan of the preceding text gives.
 */
#include "viewer/ansi_rendition.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "console/cp437.h"
#include "viewer/loader.h"
#include "viewer/rendition_pieces.h"

namespace viewer {

namespace {

constexpr std::string_view line_end = "\x1b[0m\n";
constexpr std::size_t definition_length = 9;
// Cannot equal a packed colour, which fills only the low 24 bits, so the first glyph of a line
// always gets an escape.
constexpr std::uint32_t no_colour_shown = 0xFFFFFFFF;

// One bit per byte of a chunk of 64, the first byte's lowest, for the bytes that are no
// plain ASCII: their glyph is not the byte itself (outside 0x20..0x7E).
std::uint64_t odd_bytes(const char* chunk) {
    // The subtraction wraps for bytes below 0x20, so one comparison covers both ends: 0x1F becomes
    // 0xFF and 0x7F becomes 0x5F, both above 0x5E, while 0x7E gives exactly 0x5E.
    return block_bits(chunk, [](Bytes16 bytes) { return bytes - 0x20 > 0x5E; });
}

bool is_marker(char byte) { return byte == attribute_marker || byte == definition_marker; }

char* append(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Hands `piece` to `fd` whole, however many writes that takes.
OutputResult write_all(int fd, std::string_view piece) {
    while (!piece.empty()) {
        const ssize_t written = write(fd, piece.data(), piece.size());
        if (written < 0) {
            // An interrupted call took no bytes, so the same piece is offered again.
            if (errno == EINTR) continue;
            // This is reached only if SIGPIPE is ignored, blocked or handled; by default the
            // signal ends the process first.
            if (errno == EPIPE) return {OutputResult::End::reader_gone, errno};
            return {OutputResult::End::failed, errno};
        }
        piece.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Consumes the code at `at` (a marker byte) and returns the position after it.
const char* consume_code(const char* at, const char* end, const SlotTable& slots, int& colour) {
    const std::size_t after = static_cast<std::size_t>(end - at - 1);
    if (*at == attribute_marker) {
        colour = attribute_digit_value(after > 0 ? at + 1 : nullptr);
        return at + 1 + std::min<std::size_t>(after, 1);
    }
    // A definition cut off by the end of the line is consumed as far as it goes, so the result
    // never passes `end`.
    const std::size_t length = std::min(after, definition_length);
    // A definition that holds no slot leaves the colour as it is.
    if (const int slot = slots.find(std::string_view(at + 1, length))) colour = slot;
    return at + 1 + length;
}

}  // namespace

// Steps over codes with the same function as rendering, so both arrive at the same colour for the
// same text.
int colour_after(std::string_view line, int colour, const SlotTable& slots) {
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end) at = is_marker(*at) ? consume_code(at, end, slots, colour) : at + 1;
    return colour;
}

ColourEscape colour_escape(console::Rgb6 colour) {
    ColourEscape escape;
    char* out = escape.bytes;
    char* const end = escape.bytes + sizeof escape.bytes;
    out = append("\x1b[38;2;", out);
    const std::uint8_t components[] = {component_8bit(colour.red), component_8bit(colour.green),
                                       component_8bit(colour.blue)};
    for (std::uint8_t c : components) {
        // The prefix already ends in a semicolon, so only the second and third components add one:
        // 255, 0, 85 gives "38;2;255;0;85" and the packed value 0xFF0055.
        if (out[-1] != ';') *out++ = ';';
        out = std::to_chars(out, end, c).ptr;
        escape.rgb = escape.rgb << 8 | c;
    }
    *out++ = 'm';
    escape.length = static_cast<std::uint8_t>(out - escape.bytes);
    return escape;
}

AttributeEscapes attribute_escapes(console::Console& console) {
    AttributeEscapes escapes;
    for (int a = 0; a < attribute_count; ++a) {
        escapes[static_cast<std::size_t>(a)] = colour_escape(console.read_dac(console.dac_index(a)));
    }
    return escapes;
}

AnsiRendition::AnsiRendition(const SlotTable& slots, const AttributeEscapes& escapes,
                             std::string_view readable, int colour)
    : slots_(slots),
      escapes_(escapes),
      colour_(colour),
      readable_end_(readable.data() + readable.size()) {
    for (std::size_t b = 0; b < glyphs_.size(); ++b) {
        const std::string_view utf8 = console::cp437_glyph_utf8(static_cast<std::uint8_t>(b));
        std::memcpy(glyphs_[b].bytes, utf8.data(), utf8.size());
        glyphs_[b].length = static_cast<std::uint8_t>(utf8.size());
    }
}

// Copies whole blocks, at least one even for length 0, so it may read and write past the run. Both
// buffers need that slack; the returned end is exact, and the next write covers the surplus.
char* AnsiRendition::copy_run(const char* from, std::size_t length, char* to) {
    char* const end = to + length;
    do {
        std::memcpy(to, from, run_block);
        to += run_block;
        from += run_block;
    } while (to < end);
    return end;
}

const char* AnsiRendition::chunk_at(const char* at, std::size_t length) {
    // Near the end of the readable memory, or when none was given, the bytes move to `chunk_`,
    // where block reads past `length` stay inside the buffer. The next such copy overwrites them.
    if (readable_end_ != nullptr && static_cast<std::size_t>(readable_end_ - at) >= read_ahead) {
        return at;
    }
    std::memcpy(chunk_.data(), at, length);
    return chunk_.data();
}

// Stops at the first marker or at `end`, returns that position in the line and advances `out` past
// the glyphs written.
const char* AnsiRendition::write_glyphs(const char* at, const char* end, char*& out) {
    // A local cursor: stores through a char pointer could alias `out` itself.
    char* to = out;
    while (at < end) {
        const std::size_t length = std::min<std::size_t>(end - at, chunk_size);
        const char* const chunk = chunk_at(at, length);
        std::uint64_t odd = odd_bytes(chunk);
        // Drops bits for bytes beyond the line: length 5 keeps the lowest five. A full chunk skips
        // this because shifting by 64 is undefined.
        if (length < chunk_size) odd &= (std::uint64_t{1} << length) - 1;
        std::size_t done = 0;
        // Each pass clears the lowest set bit. With only byte 2 odd in a chunk of 4, it copies 2
        // bytes, writes the glyph, sets `done` to 3 and leaves 1 byte for the final copy.
        for (; odd != 0; odd &= odd - 1) {
            const auto next = static_cast<std::size_t>(std::countr_zero(odd));
            to = copy_run(chunk + done, next - done, to);
            const char byte = chunk[next];
            if (is_marker(byte)) {
                out = to;
                return at + next;
            }
            const Glyph& glyph = glyphs_[static_cast<unsigned char>(byte)];
            // A fixed-size copy avoids a variable length; `to` moves by the real length, so the
            // next write covers the excess.
            std::memcpy(to, glyph.bytes, sizeof glyph.bytes);
            to += glyph.length;
            done = next + 1;
        }
        to = copy_run(chunk + done, length - done, to);
        at += length;
    }
    out = to;
    return at;
}

char* AnsiRendition::write_escape(int attribute, char* out) const {
    const ColourEscape& escape = escapes_[static_cast<std::size_t>(attribute)];
    std::memcpy(out, escape.bytes, sizeof escape.bytes);
    return out + escape.length;
}

char* AnsiRendition::render_line(std::string_view line, char* out) {
    const int opening_colour = colour_;
    // Every line ends with a reset, so no colour carries over on the terminal, although `colour_`
    // does.
    std::uint32_t shown = no_colour_shown;
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end) {
        if (is_marker(*at)) {
            at = consume_code(at, end, slots_, colour_);
            continue;
        }
        // Escapes only where the colour on show changes, so codes in a row cost one.
        const std::uint32_t wanted = escapes_[static_cast<std::size_t>(colour_)].rgb;
        if (wanted != shown) {
            out = write_escape(colour_, out);
            shown = wanted;
        }
        at = write_glyphs(at, end, out);
    }
    // A line without glyphs still gets one escape, in the colour it opened with, not the one its
    // codes lead to.
    if (shown == no_colour_shown) out = write_escape(opening_colour, out);
    return append(line_end, out);
}

bool render_file(const LineStore& lines, const SlotTable& slots, const AttributeEscapes& escapes,
                 const RenditionSink& sink) {
    return render_in_windows(lines, slots, escapes, sink, rendition_layout(lines.arena().size()));
}

OutputResult write_rendition(const LineStore& lines, const SlotTable& slots,
                             const AttributeEscapes& escapes, int fd) {
    OutputResult result;
    render_file(lines, slots, escapes, [&](std::string_view piece) {
        // Keeps the outcome of the latest piece, including its errno, which the bool returned to
        // the renderer cannot carry.
        result = write_all(fd, piece);
        return result.end == OutputResult::End::complete;
    });
    return result;
}

}  // namespace viewer
