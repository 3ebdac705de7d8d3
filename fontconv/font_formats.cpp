/*
 * Recognises a font by its first bytes and reads it into a bitmap of 256 glyphs of 16 bytes. The
 * stream is only read forwards, so read_font takes no more bytes than the next decision needs and
 * hands on those already taken: the PSF readers start right behind their magic, the bare bitmap
 * gets the taken bytes back as its beginning. Both PSF paths check the header before they read a
 * glyph and meet again in read_glyph_table. A count below the size asked for is treated as the end
 * of the input.
 */
#include "fontconv/font_formats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fontconv {
namespace {

constexpr std::array<std::uint8_t, 2> psf1_magic{0x36, 0x04};
constexpr std::array<std::uint8_t, 4> psf2_magic{0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t psf2_header_size = 32;
// Fonts have 32 bytes of header; a larger one is allowed for, but not an endless one read
// from a pipe that never ends.
constexpr std::uint32_t psf2_header_limit = std::uint32_t{1} << 20;

// The fields stand in file order, which parse_psf2_header relies on, as it fills them by position.
struct Psf2Header {
    std::uint32_t version;
    std::uint32_t header_size;
    std::uint32_t flags;
    std::uint32_t glyph_count;
    std::uint32_t glyph_size;
    std::uint32_t height;
    std::uint32_t width;
};

// Needs four bytes from `offset` on. Each byte is widened before its shift, as a byte promoted to
// int could overflow at << 24. The bytes 10 01 00 00 (hex) give 0x0110 = 272.
std::uint32_t little_endian_word(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

// Offsets count from the start of the file, so `bytes` must include the magic; the fields begin
// behind it at 4.
Psf2Header parse_psf2_header(std::span<const std::uint8_t, psf2_header_size> bytes) {
    return {little_endian_word(bytes, 4),  little_endian_word(bytes, 8),
            little_endian_word(bytes, 12), little_endian_word(bytes, 16),
            little_endian_word(bytes, 20), little_endian_word(bytes, 24),
            little_endian_word(bytes, 28)};
}

std::string geometry(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

Failure wrong_geometry(const char* version, std::uint32_t width, std::uint32_t height) {
    return Failure{std::string(version) + "-Zeichensatz mit Zeichen zu " +
                   geometry(width, height) + " Punkten; lesbar sind nur 8 x 16"};
}

// Takes the first 256 glyphs and leaves the rest unread, so a font of 512 glyphs gives its first
// half, and a Unicode table behind the glyphs is not reached.
std::variant<FontBitmap, Failure> read_glyph_table(InputStream& in) {
    FontBitmap bitmap{};
    if (auto failure = read_exactly(in, bitmap, "PSF-Zeichentabelle: ")) {
        return *failure;
    }
    return bitmap;
}

// Reads on to the end of a header of `header_size` bytes, of which `read` are read.
std::optional<Failure> skip_to_glyphs(InputStream& in, std::uint64_t read,
                                      std::uint64_t header_size) {
    // Left uninitialised on purpose: the bytes are overwritten by the read and not looked at.
    std::array<std::uint8_t, 4096> dropped;
    // A header of 32 bytes skips the loop. One of 5000 leaves 4968 to drop, in parts of 4096 and
    // 872.
    while (read < header_size) {
        const auto part =
            static_cast<std::size_t>(std::min<std::uint64_t>(header_size - read, dropped.size()));
        const StreamRead got = in.read(std::span(dropped).first(part));
        if (got.failure) {
            return got.failure;
        }
        read += got.count;
        // Without this check an ended stream would add 0 to `read` each time and the loop would
        // not finish.
        if (got.count < part) {
            return Failure{"PSF-2-Kopf: nur " + std::to_string(read) + " von " +
                           std::to_string(header_size) + " Bytes"};
        }
    }
    return std::nullopt;
}

// Reads the rest of a header whose first `magic_size` bytes, the magic, are read; a header
// cut short is told in bytes of the whole header, as the file holds them.
std::optional<Failure> read_header_rest(InputStream& in, std::span<std::uint8_t> rest,
                                        std::size_t magic_size, const char* what) {
    const StreamRead got = in.read(rest);
    if (got.failure) {
        return got.failure;
    }
    if (got.count == rest.size()) {
        return std::nullopt;
    }
    // A PSF-1 file of 3 bytes has 2 of magic and 1 of the rest, so the message says 3 of 4.
    return Failure{std::string(what) + "nur " + std::to_string(magic_size + got.count) +
                   " von " + std::to_string(magic_size + rest.size()) + " Bytes"};
}

// The magic is read; `header` holds the mode and the height.
std::variant<FontBitmap, Failure> read_psf1(InputStream& in) {
    std::array<std::uint8_t, 2> header{};
    if (auto failure = read_header_rest(in, header, psf1_magic.size(), "PSF-1-Kopf: ")) {
        return *failure;
    }
    const std::uint8_t height = header[1];
    // PSF-1 glyphs are 8 pixels wide by definition, so only the height can be wrong; the width is
    // passed on just for the message.
    if (height != rows_per_character) {
        return wrong_geometry("PSF-1", columns_per_character, height);
    }
    return read_glyph_table(in);
}

// The magic is read.
std::variant<FontBitmap, Failure> read_psf2(InputStream& in) {
    std::array<std::uint8_t, psf2_header_size> bytes{};
    // The magic was consumed by read_font; putting it back in front keeps the header fields at
    // their file offsets.
    std::copy(psf2_magic.begin(), psf2_magic.end(), bytes.begin());
    if (auto failure = read_header_rest(in, std::span(bytes).subspan(psf2_magic.size()),
                                        psf2_magic.size(), "PSF-2-Kopf: ")) {
        return *failure;
    }
    const Psf2Header header = parse_psf2_header(bytes);
    if (header.version != 0) {
        return Failure{"PSF-2-Version " + std::to_string(header.version) + " unbekannt"};
    }
    if (header.width != columns_per_character || header.height != rows_per_character) {
        return wrong_geometry("PSF-2", header.width, header.height);
    }
    // glyph_size is a field of its own, so a header can state 8 x 16 and still a different size.
    // Any size but 16 would shift every glyph after the first.
    if (header.glyph_size != rows_per_character) {
        return Failure{"PSF-2-Kopf: " + std::to_string(header.glyph_size) +
                       " Bytes je Zeichen passen nicht zu 8 x 16 Punkten"};
    }
    // More than 256 glyphs are fine, as only the first 256 are read.
    if (header.glyph_count < character_count) {
        return Failure{"PSF-2-Zeichensatz mit nur " + std::to_string(header.glyph_count) +
                       " Zeichen; gebraucht werden " + std::to_string(character_count)};
    }
    // skip_to_glyphs does nothing for a size below the 32 bytes already read, so a size of 16
    // would otherwise pass unnoticed and be taken as 32.
    if (header.header_size < psf2_header_size) {
        return Failure{"PSF-2-Kopf: Kopfgröße " + std::to_string(header.header_size) +
                       " kleiner als " + std::to_string(psf2_header_size)};
    }
    // Has to come before the skip, which would otherwise read up to 4 GiB on the header's word.
    if (header.header_size > psf2_header_limit) {
        return Failure{"PSF-2-Kopf: Kopfgröße " + std::to_string(header.header_size) +
                       " größer als " + std::to_string(psf2_header_limit)};
    }
    if (auto failure = skip_to_glyphs(in, psf2_header_size, header.header_size)) {
        return *failure;
    }
    return read_glyph_table(in);
}

// The first `taken` bytes were read to look for a magic and are the bitmap's first bytes.
std::variant<FontBitmap, Failure> read_bare_bitmap(InputStream& in,
                                                   std::span<const std::uint8_t> taken) {
    FontBitmap bitmap{};
    std::copy(taken.begin(), taken.end(), bitmap.begin());
    // Reads behind the taken bytes, of which there are at most four, so the bitmap has room for
    // them. Bytes after the 4096th stay unread.
    const StreamRead got = in.read(std::span(bitmap).subspan(taken.size()));
    if (got.failure) {
        return *got.failure;
    }
    // Counts the taken bytes too, so an input of 3 bytes is reported as 3, not as 1 or 0.
    const std::size_t count = taken.size() + got.count;
    if (count < bitmap.size()) {
        return Failure{"nur " + std::to_string(count) + " von " +
                       std::to_string(bitmap.size()) + " Bytes"};
    }
    return bitmap;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    // The size test comes first, as std::equal would read past the end of a shorter `bytes`. An
    // input of one byte thus matches no magic.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

std::variant<FontBitmap, Failure> read_font(InputStream& in) {
    std::array<std::uint8_t, psf2_magic.size()> start{};
    // Two bytes only: with four, the mode and height of a PSF-1 header would be gone before
    // read_psf1 asks for them.
    const StreamRead got = in.read(std::span(start).first(psf1_magic.size()));
    if (got.failure) {
        return *got.failure;
    }
    std::span<const std::uint8_t> taken = std::span(start).first(got.count);
    if (starts_with(taken, psf1_magic)) {
        return read_psf1(in);
    }
    if (starts_with(taken, std::span(psf2_magic).first(2))) {
        const StreamRead rest = in.read(std::span(start).subspan(2));
        if (rest.failure) {
            return *rest.failure;
        }
        // Set anew even where the full magic does not follow: a bitmap that happens to begin with
        // 72 B5 (hex) must hand on all the bytes read so far, or its rows would be shifted by two.
        taken = std::span(start).first(2 + rest.count);
        if (starts_with(taken, psf2_magic)) {
            return read_psf2(in);
        }
    }
    return read_bare_bitmap(in, taken);
}

}  // namespace fontconv
