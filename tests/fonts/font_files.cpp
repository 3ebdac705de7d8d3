/*
 * Builds font files in memory from known bitmaps and hands them to the font reader, so that tests
 * can compare what comes back with what went in. The PSF builders put a header before glyphs given
 * by the caller. The code-page builders compose a file from small parts: file header, entry
 * headers, font headers and glyph data, tied together by offsets worked out from the lengths so
 * far. In the DRFONT layout the glyphs come last, and their offsets are patched in once known. The
 * reading helpers turn bytes into a result, or straight into a reading with a test failure on
 * refusal.
 */
#include "font_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace fonts::testing {

// Glyphs 0 and 0x20 stay blank. The others all differ: 7 is odd, so b * 7 gives a different low
// byte for each b, and the row's share is the same for all glyphs.
std::string varied_bitmap() {
    std::string bytes(4096, '\0');
    for (int b = 1; b < 256; ++b) {
        if (b == 0x20) continue;
        // Sums above 255 keep their low byte. For b = 1, r = 1 it is 7 + 13 + 16 = 36.
        for (int r = 0; r < 16; ++r) bytes[16 * b + r] = static_cast<char>(b * 7 + r * 13 + (r << 4));
    }
    return bytes;
}

std::string pixel_array_of(const std::string& bitmap) {
    std::string bytes(32768, '\0');
    for (int c = 0; c < 256; ++c) {
        for (int x = 0; x < 8; ++x) {
            for (int r = 0; r < 16; ++r) {
                // A negative char keeps its bits in the shift, and the mask leaves just the wanted
                // one. The bitmap must have 4096 bytes, as the index is not checked.
                bytes[128 * c + 16 * x + r] = (bitmap[16 * c + r] >> (7 - x)) & 1;
            }
        }
    }
    return bytes;
}

// Writes the low `width` bytes, at most 4, and drops higher ones silently: 850 in two bytes is 52
// 03.
std::string little_endian(std::uint32_t value, unsigned width) {
    std::string bytes;
    for (unsigned i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The shift binds tighter than the bit-or. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is
        // C3 A9.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes carry 4 + 6 + 6 bits, enough up to U+FFFF: U+2592 gives E2 96 92.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string gzip(const std::string& bytes) {
    z_stream stream{};
    // 15 is the largest window; the 16 added to it makes zlib write a gzip header and trailer
    // instead of its own.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Room for the worst case, so that one call to deflate can finish the stream without a loop.
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    // zlib's pointer is not const, but deflate only reads its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused room; total_out must be read before the stream is ended.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// `glyphs` is everything after the header, so a caller can append a Unicode table to it. Mode and
// length are not checked against each other.
std::string psf1(const std::string& glyphs, std::uint8_t mode, std::uint8_t height) {
    return std::string("\x36\x04", 2) + static_cast<char>(mode) + static_cast<char>(height) + glyphs;
}

// Glyph size and height are fixed at 16, whatever the width. The count is written as given, so a
// caller can claim more glyphs than it passes.
std::string psf2(const std::string& glyphs, std::uint32_t count, std::uint32_t flags,
                 const std::string& table, std::uint32_t width) {
    return std::string("\x72\xb5\x4a\x86", 4) + little_endian(0) + little_endian(32) +
           little_endian(flags) + little_endian(count) + little_endian(16) + little_endian(16) +
           little_endian(width) + glyphs + table;
}

std::string bitmap_of(const Font& font) {
    std::string bitmap;
    for (const auto& rows : font.glyphs) bitmap.append(rows.begin(), rows.end());
    return bitmap;
}

FontResult read(const std::string& bytes, const FontRequest& request) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return read_font(std::span(data, bytes.size()), request);
}

// A function that returns a value cannot use the fatal assertions. It records the failure and
// returns an empty reading, and the caller's comparisons go on with that.
FontReading reading_of(const std::string& bytes, const FontRequest& request) {
    FontResult result = read(bytes, request);
    if (const auto* refusal = std::get_if<FontRefusal>(&result)) {
        ADD_FAILURE() << "refused, cause " << static_cast<int>(refusal->cause);
        return {};
    }
    return std::get<FontReading>(result);
}

namespace {

// The length of what entry_header writes: 2 + 4 + 2 + 8 + 2 + 6 + 4. The offsets in cpi_file
// depend on the two agreeing.
constexpr std::size_t entry_size = 28;

// `next` and `info` are written as they come; what they count from depends on the layout and is
// the caller's business.
std::string entry_header(const CpiCodePage& page, std::uint32_t next, std::uint32_t info) {
    return little_endian(28, 2) + little_endian(next) + little_endian(page.device_type, 2) +
           "EGA     " + little_endian(static_cast<std::uint32_t>(page.code_page), 2) +
           std::string(6, '\0') + little_endian(info);
}

// Six bytes: height, width 8, two zeros and the number of characters.
std::string font_header(const CpiFont& font) {
    return std::string(1, static_cast<char>(font.height)) + "\x08" + std::string(2, '\0') +
           little_endian(256, 2);
}

// The info header and the fonts of a code page in the FONT layout.
std::string font_data(const CpiCodePage& page) {
    std::string fonts;
    for (const CpiFont& font : page.fonts) fonts += font_header(font) + font.bitmap;
    // The length field has 16 bits, so the fonts of one page must stay below 65536 bytes. Heights
    // 16, 14 and 8 need 3 * 6 + 38 * 256 = 9746.
    return little_endian(1, 2) + little_endian(static_cast<std::uint32_t>(page.fonts.size()), 2) +
           little_endian(static_cast<std::uint32_t>(fonts.size()), 2) + fonts;
}

// DRFONT: every code page's glyphs of one height go into shared data, numbered in the
// reverse order of the characters (so that a number is never the character itself), one
// table of numbers per code page.
std::string drfont_data(const CpiCodePage& page, std::size_t first_glyph) {
    std::string headers;
    for (const CpiFont& font : page.fonts) headers += font_header(font);
    std::string table;
    for (std::size_t c = 0; c < 256; ++c) {
        // For the second page first_glyph is 256, so character 65 gets number 256 + 255 - 65 =
        // 446. One table serves all heights, which is why each height's shared data must keep the
        // same order.
        table += little_endian(static_cast<std::uint32_t>(first_glyph + 255 - c), 2);
    }
    return little_endian(2, 2) + little_endian(static_cast<std::uint32_t>(page.fonts.size()), 2) +
           little_endian(static_cast<std::uint32_t>(headers.size() + table.size()), 2) + headers +
           table;
}

std::string file_header(CpiLayout layout) {
    // The literals are split because F and D are hex digits and would be taken into the escape
    // before them.
    const std::string id = layout == CpiLayout::font    ? std::string("\xFF" "FONT   ")
                           : layout == CpiLayout::font_nt ? std::string("\xFF" "FONT.NT")
                                                          : std::string("\x7F" "DRFONT ");
    // 8 + 8 + 2 + 1 = 19 bytes; the offset that cpi_file adds brings the header to 23.
    return id + std::string(8, '\0') + little_endian(1, 2) + "\x01";
}

std::vector<std::uint8_t> heights_of(const std::vector<CpiCodePage>& pages) {
    std::vector<std::uint8_t> heights;
    for (const CpiCodePage& page : pages) {
        for (const CpiFont& font : page.fonts) {
            // Each height is kept once, in order of first appearance. That order decides both the
            // list in the header and the sequence of the glyph blocks.
            if (std::find(heights.begin(), heights.end(), font.height) == heights.end()) {
                heights.push_back(font.height);
            }
        }
    }
    return heights;
}

// The shared glyphs of one height, every code page's in turn, each reversed as the tables say.
std::string shared_glyphs(const std::vector<CpiCodePage>& pages, std::uint8_t height) {
    std::string data;
    for (const CpiCodePage& page : pages) {
        // A page without this height still takes up 256 blank glyphs; otherwise the numbers of the
        // pages after it would point to the wrong ones.
        std::string glyphs(256u * height, '\0');
        for (const CpiFont& font : page.fonts) {
            if (font.height != height) continue;
            for (std::size_t c = 0; c < 256; ++c) {
                // The counterpart of the table: character 65 goes to place 190 within its page.
                glyphs.replace((255 - c) * height, height, font.bitmap.substr(c * height, height));
            }
        }
        data += glyphs;
    }
    return data;
}

}  // namespace

std::string cpi_file(const std::vector<CpiCodePage>& pages, CpiLayout layout) {
    std::string file = file_header(layout);
    const std::vector<std::uint8_t> heights = heights_of(pages);
    std::string extension;
    if (layout == CpiLayout::drfont) {
        // A count, one byte per height, then a 4-byte offset per height: three heights take 1 + 3
        // + 12 = 16 bytes.
        extension += static_cast<char>(heights.size());
        for (std::uint8_t height : heights) extension += static_cast<char>(height);
        extension += std::string(4 * heights.size(), '\0');  // offsets, filled in below
    }
    // The page count stands right after this offset field and the extension: at 23 without an
    // extension, at 23 + 16 = 39 with three heights.
    const std::size_t info = file.size() + 4 + extension.size();
    file += little_endian(static_cast<std::uint32_t>(info)) + extension;
    file += little_endian(static_cast<std::uint32_t>(pages.size()), 2);
    // Each entry header, then its code page's data, in turn.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string data =
            layout == CpiLayout::drfont ? drfont_data(pages[p], 256 * p) : font_data(pages[p]);
        const std::size_t at = file.size();
        // FONT.NT counts offsets from the entry's own header, the other layouts from the start of
        // the file. For a first entry at 25 the info offset is 28 in the one and 53 in FONT.
        const std::size_t base = layout == CpiLayout::font_nt ? at : 0;
        // Also set for the last page, where it points just past that page's data; the page count
        // tells how many entries there are.
        const std::size_t next = at + entry_size + data.size();
        file += entry_header(pages[p], static_cast<std::uint32_t>(next - base),
                             static_cast<std::uint32_t>(at + entry_size - base)) +
                data;
    }
    for (std::size_t k = 0; k < heights.size() && layout == CpiLayout::drfont; ++k) {
        const std::size_t offset = file.size();
        file += shared_glyphs(pages, heights[k]);
        // 0x18 is the 23 bytes of header plus the count byte, and the heights come next. With
        // three heights the offsets stand at 27, 31 and 35. Replacing four bytes by four keeps
        // every earlier offset right.
        file.replace(0x18 + heights.size() + 4 * k, 4,
                     little_endian(static_cast<std::uint32_t>(offset)));
    }
    return file + "Copyright notice";
}

// The first font's rows begin at byte 40, after 28 bytes of entry header, 6 of info header and 6
// of font header.
std::string code_page_entry_file(const CpiCodePage& page) {
    // The offsets are those of the file the entry came from: of no use here.
    return entry_header(page, 0xCB95, 0xA17B) + font_data(page);
}

}  // namespace fonts::testing
