// Reading an 8x16 font from the bytes of a file, in every form the two programs accept:
//   - the bare bitmap of exactly 4096 bytes (16 row bytes per character, bit 7 leftmost);
//   - the pixel array of exactly 32768 bytes 0 or 1 that fontconv writes;
//   - a PC Screen Font of version 1 or 2 with glyphs of 8 x 16, through its Unicode table
//     where it has one, so that each byte of code page 437 (or of the code page asked for)
//     gets its own character's glyph;
//   - a DOS code-page font file: .CPI in the FONT, FONT.NT and DRFONT layouts, or one code
//     page's entry on its own (the .cp files of console fonts);
//   - any of these packed by gzip, of one member or several.
// The answer is the 256 glyphs, or one cause: no text, since each program tells its users
// in its own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "charset/code_page.h"
#include "fonts/font.h"

namespace fonts {

// No font comes near this: a file, or what its gzip data unpacks to, of more bytes is
// refused rather than read without end. A reader needs at most one byte more to tell.
inline constexpr std::size_t largest_input = std::size_t{16} << 20;

// The code page whose font a code-page file gives when none is asked for, and whose
// characters a Unicode table is searched for.
inline constexpr int default_code_page = charset::default_code_page;

// What the two programs ask of an input that has none of the forms. The converter began
// as a reader of bare bitmaps and takes the first 4096 bytes of anything as one; the
// viewer only ever read fonts and refuses it. Every other judgment is the same in both.
enum class UnknownInput {
    refused,           // ctview --font
    read_as_bitmap,    // fontconv: at least 4096 bytes, of which the first are the bitmap
};

struct FontRequest {
    // The code page of the bytes the font draws: the font of this code page from a
    // code-page file, and its characters looked for in a Unicode table. None: 437.
    std::optional<int> code_page;
    UnknownInput unknown = UnknownInput::refused;
};

// The form the bytes were taken for, once unpacked.
enum class Form { unknown, bitmap, pixel_array, psf1, psf2, cpi, code_page_entry };

enum class Cause {
    too_large,              // more than largest_input bytes, as read or unpacked
    out_of_memory,          // no memory to unpack with
    unknown_form,           // none of the forms; found: the size
    gzip_damaged,           // data that no gzip packer writes
    gzip_check_failed,      // a member's checksum or length does not match its data
    gzip_cut_off,           // a member ends before its end
    gzip_trailing_data,     // after the last member, bytes that are neither zeros nor a member
    header_cut_off,         // found of expected bytes of a PSF header
    psf2_version,           // found: the version, which is not 0
    psf2_header_size,       // found: a header size below expected, the 32 bytes of the header
    wrong_glyph_size,       // size: the glyphs are not 8 x 16
    wrong_bytes_per_glyph,  // found: the bytes per glyph of a PSF 2 that are not 16
    too_few_glyphs,         // found of expected glyphs, in a font without a Unicode table
    glyphs_cut_off,         // found of expected bytes of glyphs
    code_page_file_cut_off, // found bytes of a code-page file whose parts reach to expected
    no_code_page_font,      // asked (or none), held: what the code-page file has instead
    unknown_code_page,      // found: a code page whose characters are not known, asked for
                            // a font with a Unicode table
};

struct GlyphSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const GlyphSize&, const GlyphSize&) = default;
};

// One code page of a code-page file, and the sizes of its screen fonts.
struct HeldCodePage {
    int code_page = 0;
    std::vector<GlyphSize> sizes;
    friend bool operator==(const HeldCodePage&, const HeldCodePage&) = default;
};

struct FontRefusal {
    Cause cause = Cause::unknown_form;
    Form form = Form::unknown;
    std::uint64_t found = 0;
    std::uint64_t expected = 0;
    GlyphSize size;
    std::optional<int> asked_code_page;
    std::vector<HeldCodePage> held;
};

struct FontReading {
    Font font;
    Form form = Form::unknown;
    // Bytes whose character a PSF font's Unicode table lacks; they show the glyph of U+FFFD
    // or "?", where the font has one, or a blank.
    std::size_t missing_characters = 0;
    // The code page whose font a code-page file gave, or whose characters a Unicode table
    // gave the glyphs of.
    std::optional<int> code_page;
    // UnknownInput::read_as_bitmap took an input of no known form: its size, more than
    // largest_input where the reader stopped there.
    std::optional<std::uint64_t> unrecognised_size;
};

using FontResult = std::variant<FontReading, FontRefusal>;

// The font in `bytes`, which hold the whole file, or its first largest_input + 1 bytes.
FontResult read_font(std::span<const std::uint8_t> bytes, const FontRequest& request = {});

}  // namespace fonts
