/*
 * Turns the bytes of a PSF 1 or PSF 2 font into a reading of 256 glyphs, or into a refusal that
 * carries the cause and the numbers behind it. Each reader checks its own header, then hands
 * read_glyphs the glyphs' offset and count, the table's encoding if there is one, and the code
 * page asked for. From there both formats share one path, which copies the first 256 glyphs or
 * lets map_through_table pick them. The magic has to be tested beforehand, since the readers do
 * not look at it again.
 */
#include "fonts/psf.h"

#include <algorithm>
#include <array>

#include "charset/code_page.h"
#include "charset/cp437.h"
#include "fonts/little_endian.h"
#include "fonts/unicode_table.h"

namespace fonts {
namespace {

constexpr std::array<std::uint8_t, 2> psf1_magic{0x36, 0x04};
constexpr std::array<std::uint8_t, 4> psf2_magic{0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t psf1_header_size = 4;
constexpr std::size_t psf2_header_size = 32;
constexpr std::uint8_t psf1_512_glyphs = 0x01;
constexpr std::uint8_t psf1_table_modes = 0x02 | 0x04;
constexpr std::uint32_t psf2_has_table = 0x01;

// The fields stand in the file's order, height before width, because parse_psf2_header fills them
// by position.
struct Psf2Header {
    std::uint32_t version;
    std::uint32_t header_size;
    std::uint32_t flags;
    std::uint32_t glyph_count;
    std::uint32_t glyph_bytes;
    std::uint32_t height;
    std::uint32_t width;
};

// Each word is dereferenced unchecked, so the caller must first make sure of 32 bytes: the last
// word, the width, takes bytes 28 to 31.
Psf2Header parse_psf2_header(std::span<const std::uint8_t> bytes) {
    const auto word = [&](std::size_t at) { return *little_endian(bytes, at, 4); };
    return {word(4), word(8), word(12), word(16), word(20), word(24), word(28)};
}

FontRefusal refusal(Form form, Cause cause, std::uint64_t found = 0, std::uint64_t expected = 0) {
    FontRefusal refused;
    refused.form = form;
    refused.cause = cause;
    refused.found = found;
    refused.expected = expected;
    return refused;
}

// A table names characters, so the bytes' code page must be known by its characters.
std::variant<std::array<char32_t, 256>, FontRefusal> characters_of(Form form, int code_page) {
    if (code_page == default_code_page) return charset::cp437_unicode;
    if (auto characters = charset::code_page_characters(code_page)) return *characters;
    return refusal(form, Cause::unknown_code_page, static_cast<std::uint64_t>(code_page));
}

// The glyphs from `offset` on, `count` of them, and the table after them where there is one.
FontResult read_glyphs(Form form, std::span<const std::uint8_t> bytes, std::uint64_t offset,
                       std::uint64_t count, std::optional<TableEncoding> table,
                       std::optional<int> code_page) {
    // Without a table byte b takes glyph b, so all 256 must exist. With a table a smaller font
    // will do, as absent characters are counted instead.
    if (!table && count < character_count) {
        return refusal(form, Cause::too_few_glyphs, count, character_count);
    }
    const std::uint64_t glyph_bytes = count * glyph_height;  // count < 2^32: no overflow
    // The subtraction is unsigned, so the offset must not exceed the size. Both readers check that
    // before they call.
    const std::uint64_t there = bytes.size() - offset;
    if (there < glyph_bytes) return refusal(form, Cause::glyphs_cut_off, there, glyph_bytes);
    const StoredGlyphs glyphs{bytes.subspan(static_cast<std::size_t>(offset),
                                            static_cast<std::size_t>(glyph_bytes)),
                              static_cast<std::size_t>(count)};
    FontReading reading;
    reading.form = form;
    if (table) {
        // The code page matters only for a font with a table; without one the request is ignored
        // and the reading's code_page stays unset here.
        const int page = code_page.value_or(default_code_page);
        const auto characters = characters_of(form, page);
        if (const auto* refused = std::get_if<FontRefusal>(&characters)) return *refused;
        const MappedFont mapped = map_through_table(
            glyphs, bytes.subspan(static_cast<std::size_t>(offset + glyph_bytes)), *table,
            std::get<std::array<char32_t, 256>>(characters));
        reading.font = mapped.font;
        reading.missing_characters = mapped.missing_characters;
        reading.code_page = page;
        return reading;
    }
    // A font of 512 glyphs without a table gives only its first 256, yet all 8192 glyph bytes had
    // to be present above.
    for (std::size_t b = 0; b < character_count; ++b) {
        const auto rows = glyphs.bytes.subspan(b * glyph_height, glyph_height);
        std::copy(rows.begin(), rows.end(), reading.font.glyphs[b].begin());
    }
    return reading;
}

template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

bool is_psf1(std::span<const std::uint8_t> bytes) { return starts_with(bytes, psf1_magic); }

bool is_psf2(std::span<const std::uint8_t> bytes) { return starts_with(bytes, psf2_magic); }

FontResult read_psf1(std::span<const std::uint8_t> bytes, std::optional<int> code_page) {
    if (bytes.size() < psf1_header_size) {
        return refusal(Form::psf1, Cause::header_cut_off, bytes.size(), psf1_header_size);
    }
    const std::uint8_t mode = bytes[2];
    const std::uint8_t height = bytes[3];
    // PSF 1 stores no width, so only the height can differ; the refusal reports the size in its
    // own field rather than as found and expected.
    if (height != glyph_height) {
        FontRefusal refused = refusal(Form::psf1, Cause::wrong_glyph_size);
        refused.size = {glyph_width, height};
        return refused;
    }
    // The mode bits are independent: mode 0x03 means 512 glyphs followed by a table.
    const std::uint64_t count = (mode & psf1_512_glyphs) ? 512 : 256;
    const auto table =
        (mode & psf1_table_modes) ? std::optional(TableEncoding::ucs2) : std::nullopt;
    return read_glyphs(Form::psf1, bytes, psf1_header_size, count, table, code_page);
}

FontResult read_psf2(std::span<const std::uint8_t> bytes, std::optional<int> code_page) {
    if (bytes.size() < psf2_header_size) {
        return refusal(Form::psf2, Cause::header_cut_off, bytes.size(), psf2_header_size);
    }
    const Psf2Header header = parse_psf2_header(bytes);
    if (header.version != 0) return refusal(Form::psf2, Cause::psf2_version, header.version);
    if (header.width != glyph_width || header.height != glyph_height) {
        FontRefusal refused = refusal(Form::psf2, Cause::wrong_glyph_size);
        refused.size = {header.width, header.height};
        return refused;
    }
    // Eight pixels fill one byte per row, so a glyph is exactly 16 bytes, the fixed step by which
    // glyphs are cut out later.
    if (header.glyph_bytes != glyph_height) {
        return refusal(Form::psf2, Cause::wrong_bytes_per_glyph, header.glyph_bytes);
    }
    if (header.header_size < psf2_header_size) {
        return refusal(Form::psf2, Cause::psf2_header_size, header.header_size, psf2_header_size);
    }
    // A header may be longer than 32 bytes, but it must end within the file, or the size left for
    // the glyphs would wrap around.
    if (header.header_size > bytes.size()) {
        return refusal(Form::psf2, Cause::header_cut_off, bytes.size(), header.header_size);
    }
    // read_glyphs lets any count through when there is a table, so an empty font has to be refused
    // here.
    if (header.glyph_count == 0) return refusal(Form::psf2, Cause::too_few_glyphs, 0, 1);
    const auto table =
        (header.flags & psf2_has_table) ? std::optional(TableEncoding::utf8) : std::nullopt;
    return read_glyphs(Form::psf2, bytes, header.header_size, header.glyph_count, table,
                       code_page);
}

}  // namespace fonts
