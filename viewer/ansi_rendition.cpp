#include "viewer/ansi_rendition.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "console/cp437.h"
#include "viewer/loader.h"

namespace viewer {

namespace {

constexpr std::size_t longest_escape = sizeof(ColourEscape::bytes);
constexpr std::size_t longest_glyph = 3;
constexpr std::string_view line_end = "\x1b[0m\n";
constexpr std::size_t definition_length = 9;
// The output is handed on in pieces of about this size: small enough to stay in the
// processor's cache until written, and little fresh memory.
constexpr std::size_t piece_size = std::size_t{256} << 10;
constexpr std::uint32_t no_colour_shown = 0xFFFFFFFF;

constexpr std::uint64_t every_byte(std::uint8_t b) { return 0x0101010101010101ULL * b; }

// The high bit of every byte of `w` whose glyph is not the byte itself (outside 0x20..0x7E).
// An addition can carry from a byte with its high bit set into the next more significant
// one, which spoils the bits above it but never those below: the lowest bit set is right.
constexpr std::uint64_t non_ascii_bytes(std::uint64_t w) {
    constexpr std::uint64_t high = every_byte(0x80);
    const std::uint64_t at_or_above_0x80 = w;
    const std::uint64_t below_0x20 = ~(w + every_byte(0x60));
    const std::uint64_t is_0x7f = w + every_byte(0x01);
    return (at_or_above_0x80 | below_0x20 | is_0x7f) & high;
}

// How many of the first bytes of `w` (in memory order) are surely their own glyphs.
int ascii_prefix(std::uint64_t w) {
    const std::uint64_t odd = non_ascii_bytes(w);
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(odd) / 8;
    } else {
        return odd == 0 ? 8 : 0;
    }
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
            if (errno == EINTR) continue;
            if (errno == EPIPE) return {OutputResult::End::reader_gone, errno};
            return {OutputResult::End::failed, errno};
        }
        piece.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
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

AttributeEscapes attribute_escapes(console::Console& console) {
    AttributeEscapes escapes;
    for (int a = 0; a < attribute_count; ++a) {
        escapes[static_cast<std::size_t>(a)] = colour_escape(console.read_dac(console.dac_index(a)));
    }
    return escapes;
}

AnsiRendition::AnsiRendition(const SlotTable& slots, const AttributeEscapes& escapes)
    : slots_(slots), escapes_(escapes) {
    for (std::size_t b = 0; b < glyphs_.size(); ++b) {
        const std::string_view utf8 = console::cp437_glyph_utf8(static_cast<std::uint8_t>(b));
        std::memcpy(glyphs_[b].bytes, utf8.data(), utf8.size());
        glyphs_[b].length = static_cast<std::uint8_t>(utf8.size());
    }
}

std::size_t AnsiRendition::bound(std::size_t length) {
    // Each byte may be a glyph that needs its colour first; one escape opens a line
    // without glyphs.
    return length * (longest_escape + longest_glyph) + longest_escape + line_end.size();
}

const char* AnsiRendition::consume_code(const char* at, const char* end) {
    const std::size_t after = static_cast<std::size_t>(end - at - 1);
    if (*at == attribute_marker) {
        colour_ = attribute_digit_value(after > 0 ? at + 1 : nullptr);
        return at + 1 + std::min<std::size_t>(after, 1);
    }
    const std::size_t length = std::min(after, definition_length);
    // A definition that holds no slot leaves the colour as it is.
    if (const int slot = slots_.find(std::string_view(at + 1, length))) colour_ = slot;
    return at + 1 + length;
}

const char* AnsiRendition::write_glyphs(const char* at, const char* end, char*& out) const {
    // A local cursor: stores through a char pointer could alias `out` itself.
    char* to = out;
    while (at < end) {
        // Eight bytes at a time while they are plain ASCII; the bytes after an odd one are
        // copied too but overwritten next.
        if (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            std::memcpy(to, &word, sizeof word);
            const int plain = ascii_prefix(word);
            to += plain;
            at += plain;
            if (plain == 8) continue;
        }
        if (is_marker(*at)) break;
        const Glyph& glyph = glyphs_[static_cast<unsigned char>(*at)];
        std::memcpy(to, glyph.bytes, sizeof glyph.bytes);
        to += glyph.length;
        ++at;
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
    std::uint32_t shown = no_colour_shown;
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end) {
        if (is_marker(*at)) {
            at = consume_code(at, end);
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
    if (shown == no_colour_shown) out = write_escape(opening_colour, out);
    return append(line_end, out);
}

bool render_file(const LineStore& lines, const SlotTable& slots, const AttributeEscapes& escapes,
                 const RenditionSink& sink) {
    AnsiRendition rendition(slots, escapes);
    std::size_t capacity = piece_size + AnsiRendition::bound(longest_line);
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t used = 0;
    for (LineNumber i = 1; i <= lines.count(); ++i) {
        const std::string_view line = lines.line(i);
        const std::size_t room = AnsiRendition::bound(line.size());
        if (used + room > capacity) {
            if (used > 0 && !sink(std::string_view(buffer.get(), used))) return false;
            used = 0;
            if (room > capacity) {
                capacity = room;
                buffer = std::make_unique_for_overwrite<char[]>(capacity);
            }
        }
        used = static_cast<std::size_t>(rendition.render_line(line, buffer.get() + used) -
                                        buffer.get());
        if (used >= piece_size) {
            if (!sink(std::string_view(buffer.get(), used))) return false;
            used = 0;
        }
    }
    return used == 0 || sink(std::string_view(buffer.get(), used));
}

OutputResult write_rendition(const LineStore& lines, const SlotTable& slots,
                             const AttributeEscapes& escapes, int fd) {
    OutputResult result;
    render_file(lines, slots, escapes, [&](std::string_view piece) {
        result = write_all(fd, piece);
        return result.end == OutputResult::End::complete;
    });
    return result;
}

}  // namespace viewer
