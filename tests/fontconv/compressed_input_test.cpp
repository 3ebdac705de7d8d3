// gzip-compressed fonts given to the real program: unpacked, every member of them, then
// taken as any other input; damaged, cut short or endless data refused.
#include <zlib.h>

#include <string>

#include "fontconv_run.h"

namespace fontconv::testing {
namespace {

// Packs the bytes as one gzip member in a single call, so joining two results gives a file of two
// members. Adding 16 to the 15 window bits is what makes zlib write a gzip header and trailer
// instead of its own.
std::string gzipped(const std::string& bytes) {
    z_stream deflater{};
    EXPECT_EQ(deflateInit2(&deflater, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is asked for after the set-up, as it depends on the settings. With that much room
    // one call with Z_FINISH reaches the end of the stream, and no loop is needed.
    std::string packed(deflateBound(&deflater, bytes.size()), '\0');
    // The cast is needed because next_in may be declared as a pointer to non-const; deflate only
    // reads from it.
    deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    deflater.avail_in = static_cast<uInt>(bytes.size());
    deflater.next_out = reinterpret_cast<Bytef*>(packed.data());
    deflater.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&deflater, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused part of the bound. Bytes left behind the trailer would count as data
    // after the last member, which the program treats separately.
    packed.resize(deflater.total_out);
    deflateEnd(&deflater);
    return packed;
}

std::string psf1(const std::string& glyphs) {
    // The length 4 is given because the third byte is zero and would otherwise end the string. The
    // fourth byte is the height of a character, 0x10 for 16 rows.
    return std::string("\x36\x04\x00\x10", 4) + glyphs;
}

// The gzip trailer: the CRC of what was packed, then its length, 4 bytes each.
std::string with_wrong_checksum(std::string packed) {
    packed[packed.size() - 8] = static_cast<char>(packed[packed.size() - 8] ^ 0x01);
    return packed;
}

std::string with_wrong_length(std::string packed) {
    // The length is stored lowest byte first. For a PSF 1 font of 4 + 4096 = 4100 bytes, 0x1004,
    // the flipped bit makes it 0x1005, or 4101.
    packed[packed.size() - 4] = static_cast<char>(packed[packed.size() - 4] ^ 0x01);
    return packed;
}

using CompressedInput = ScratchFolder;

// Every row must give the pixels of the same 4096 glyph bytes, however they were wrapped. In the
// row of two members the cut at 1000 leaves the header and 996 glyph bytes in the first, so a
// reader that stopped there would come up short.
TEST_F(CompressedInput, UnpackedThenReadAsAnyInput) {
    const std::string glyphs = varied_font(4096);
    const std::string psf = psf1(glyphs);
    const struct {
        const char* what;
        std::string file;
        // All of standard error. The warning counts the bytes after unpacking, 4096 + 9000 =
        // 13096, and goes with exit status 0.
        std::string errors;
    } cases[] = {
        {"PSF 1", gzipped(psf), ""},
        {"bare bitmap", gzipped(glyphs), ""},
        {"bare bitmap with more after it", gzipped(glyphs + varied_font(9000)),
         "fontconv: Eingabedatei \"font.gz\": 13096 Bytes, nicht als Schrift erkannt; die "
         "ersten 4096 Bytes als Bitmap gelesen\n"},
        {"two members, as cat joins them", gzipped(psf.substr(0, 1000)) + gzipped(psf.substr(1000)),
         ""},
        {"zeros after the last member", gzipped(glyphs) + std::string(512, '\0'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        write_bytes(path("font.gz"), c.file);
        const RunResult result = run("", "", "font.gz out.bin");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_TRUE(same_pixels(read_bytes(path("out.bin")), expected_pixels(glyphs)));
    }
}

TEST_F(CompressedInput, RefusedWhenNotWhole) {
    const std::string glyphs = varied_font(4096);
    const std::string packed = gzipped(psf1(glyphs));
    // The first block, right after the 10-byte gzip header, made one of the reserved type.
    std::string damaged = packed;
    // In a deflate block the lowest bit marks the last block and the next two give its type. 0x07
    // sets all three, which makes the type 3, the reserved one.
    damaged[10] = '\x07';
    const struct {
        const char* what;
        // The limit holds for all members together: 4100 bytes and then 16 MiB are refused, though
        // neither member is too large alone. Cutting 4 bytes off the end leaves the CRC but takes
        // the length away. The font of 8 x 14 has all its 256 * 14 = 3584 glyph bytes, so only its
        // height can be the cause.
        std::string file;
        std::string cause;
    } cases[] = {
        {"damaged", damaged, "gzip-Daten fehlerhaft"},
        {"wrong checksum", with_wrong_checksum(packed),
         "gzip-Daten fehlerhaft: Prüfsumme stimmt nicht"},
        {"wrong length", with_wrong_length(packed),
         "gzip-Daten fehlerhaft: Prüfsumme stimmt nicht"},
        {"cut short in the glyphs", packed.substr(0, packed.size() / 2),
         "gzip-Daten brechen vor ihrem Ende ab"},
        {"cut short after the glyphs, before the checksum", packed.substr(0, packed.size() - 4),
         "gzip-Daten brechen vor ihrem Ende ab"},
        {"magic alone", "\x1F\x8B", "gzip-Daten brechen vor ihrem Ende ab"},
        {"unpacks to more than 16 MiB", gzipped(std::string((16u << 20) + 1, '\0')),
         "zu groß für eine Schrift: mehr als 16 MiB"},
        {"a second member that unpacks past 16 MiB",
         packed + gzipped(std::string(16u << 20, '\0')),
         "zu groß für eine Schrift: mehr als 16 MiB"},
        {"bytes after the last member", gzipped(glyphs) + "trailing",
         "nach den gzip-Daten folgen Bytes, die weder gzip-Daten noch Nullen sind"},
        {"a second member cut short", packed + packed.substr(0, packed.size() / 2),
         "gzip-Daten brechen vor ihrem Ende ab"},
        {"unpacks to a short bare bitmap", gzipped(glyphs.substr(0, 1000)),
         "nur 1000 von 4096 Bytes"},
        {"unpacks to a PSF 1 font of 8 x 14",
         gzipped(std::string("\x36\x04\x00\x0E", 4) + varied_font(256 * 14)),
         "PSF-1-Zeichensatz mit Zeichen zu 8 x 14 Punkten; lesbar sind nur 8 x 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        write_bytes(path("font.gz"), c.file);
        const RunResult result = run("", "", "font.gz out.bin");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, "fontconv: Eingabedatei \"font.gz\": " + c.cause + "\n");
        // No out.bin may appear, not even where the first member was whole and the fault came
        // after it.
        EXPECT_EQ(listing(), "font.gz ");
    }
}

}  // namespace
}  // namespace fontconv::testing
