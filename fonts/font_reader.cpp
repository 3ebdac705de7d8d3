/*
 * Tells which form the bytes have and hands them to the reader of that form. Gzip data is unpacked
 * first, and its content then passes the same tests as a plain file. The tests go from exact sizes
 * through magic numbers to the structure of a lone code-page entry; what fails them all is refused
 * or read as a bare bitmap, as the request says.
 */
#include "fonts/font_reader.h"

#include <algorithm>

#include "fonts/code_page_file.h"
#include "fonts/gzip_members.h"
#include "fonts/pixel_array.h"
#include "fonts/psf.h"

namespace fonts {
namespace {

FontRefusal refusal(Cause cause, std::uint64_t found = 0) {
    FontRefusal refused;
    refused.cause = cause;
    refused.found = found;
    return refused;
}

// Needs at least 4096 bytes, since subspan does not check its range.
Font font_from_bitmap(std::span<const std::uint8_t> bytes) {
    Font font;
    for (std::size_t c = 0; c < character_count; ++c) {
        const auto rows = bytes.subspan(c * glyph_height, glyph_height);
        std::copy(rows.begin(), rows.end(), font.glyphs[c].begin());
    }
    return font;
}

FontReading reading_of(const Font& font, Form form) {
    FontReading reading;
    reading.font = font;
    reading.form = form;
    return reading;
}

FontResult unknown_input(std::span<const std::uint8_t> bytes, const FontRequest& request) {
    // Fewer than 4096 bytes are refused even under read_as_bitmap, as they cannot fill 256 glyphs.
    if (request.unknown != UnknownInput::read_as_bitmap || bytes.size() < bitmap_size) {
        return refusal(Cause::unknown_form, bytes.size());
    }
    FontReading reading = reading_of(font_from_bitmap(bytes.first(bitmap_size)), Form::bitmap);
    reading.unrecognised_size = bytes.size();
    return reading;
}

// The bytes as they are, gzip data unpacked already. Each form is told by its size or by
// the magic it starts with; the two of fixed size come first, since a bitmap may happen
// to start like a magic.
FontResult read_unpacked(std::span<const std::uint8_t> bytes, const FontRequest& request) {
    if (bytes.size() == bitmap_size) return reading_of(font_from_bitmap(bytes), Form::bitmap);
    if (is_pixel_array(bytes)) return reading_of(font_from_pixel_array(bytes), Form::pixel_array);
    // Settled before the size test, so that an oversized file with a magic is refused as too large
    // and one without is treated as unknown input.
    const bool recognised = is_psf1(bytes) || is_psf2(bytes) || is_cpi(bytes);
    if (bytes.size() > largest_input) {
        return recognised ? refusal(Cause::too_large, bytes.size()) : unknown_input(bytes, request);
    }
    if (is_psf1(bytes)) return read_psf1(bytes, request.code_page);
    if (is_psf2(bytes)) return read_psf2(bytes, request.code_page);
    if (is_cpi(bytes)) return read_cpi(bytes, request.code_page);
    if (is_code_page_entry(bytes)) return read_code_page_entry(bytes, request.code_page);
    return unknown_input(bytes, request);
}

}  // namespace

FontResult read_font(std::span<const std::uint8_t> bytes, const FontRequest& request) {
    if (!is_gzip(bytes)) return read_unpacked(bytes, request);
    auto unpacked = unpack_gzip(bytes);
    if (const Cause* cause = std::get_if<Cause>(&unpacked)) return refusal(*cause);
    // The span points into `unpacked`, which outlives the call; the reading holds its own copy of
    // the glyphs.
    return read_unpacked(std::get<std::vector<std::uint8_t>>(unpacked), request);
}

}  // namespace fonts
