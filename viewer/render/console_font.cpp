#include "viewer/render/console_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

#include "console/cp437.h"

namespace viewer {

namespace {

constexpr std::size_t bitmap_bytes = 256 * glyph_height;
constexpr std::size_t pixel_array_bytes = 256 * glyph_width * glyph_height;
// Larger than any 8x16 font with its Unicode table, small enough to read whole: a file,
// or what it inflates to, beyond this is no font.
constexpr std::size_t largest_font_bytes = std::size_t{1} << 22;

constexpr std::string_view gzip_magic = "\x1f\x8b";
constexpr std::string_view psf1_magic = "\x36\x04";
constexpr std::string_view psf2_magic = "\x72\xb5\x4a\x86";
constexpr std::size_t psf1_header_bytes = 4;
constexpr std::uint8_t psf1_512_glyphs = 0x01;
constexpr std::uint8_t psf1_has_table = 0x02;
constexpr std::uint32_t psf2_has_table = 0x01;

std::uint32_t little_endian_32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    }
    return value;
}

// The glyphs of a PSF font: `count` glyphs of 16 bytes from `glyphs`, and for each the
// characters its Unicode table gives it (none without a table).
struct PsfGlyphs {
    std::string_view glyphs;
    std::size_t count = 0;
    std::vector<std::vector<char32_t>> characters;
};

// Byte b shows the glyph that the table gives its character, else glyph b.
ConsoleFont font_from_glyphs(const PsfGlyphs& psf) {
    std::array<std::size_t, 256> chosen{};
    std::array<bool, 256> found{};
    for (std::size_t g = 0; g < psf.characters.size(); ++g) {
        for (const char32_t character : psf.characters[g]) {
            for (std::size_t b = 0; b < 256; ++b) {
                if (!found[b] && console::cp437_to_unicode(static_cast<std::uint8_t>(b)) == character) {
                    chosen[b] = g;
                    found[b] = true;
                }
            }
        }
    }
    ConsoleFont font;
    for (std::size_t b = 0; b < 256; ++b) {
        const std::size_t g = found[b] ? chosen[b] : b;
        if (g >= psf.count) continue;
        for (std::size_t r = 0; r < glyph_height; ++r) {
            font.glyphs[b][r] = static_cast<std::uint8_t>(psf.glyphs[g * glyph_height + r]);
        }
    }
    return font;
}

// PSF 1's table: for each glyph 16-bit characters up to 0xFFFF; after a 0xFFFE come
// sequences of several characters, which no single byte shows.
std::vector<std::vector<char32_t>> psf1_table(std::string_view table, std::size_t count) {
    std::vector<std::vector<char32_t>> characters(count);
    std::size_t g = 0;
    bool in_sequences = false;
    for (std::size_t at = 0; at + 1 < table.size() && g < count; at += 2) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint8_t>(table[at]) |
                                                static_cast<std::uint8_t>(table[at + 1]) << 8);
        if (unit == 0xFFFF) {
            ++g;
            in_sequences = false;
        } else if (unit == 0xFFFE) {
            in_sequences = true;
        } else if (!in_sequences) {
            characters[g].push_back(unit);
        }
    }
    return characters;
}

// One UTF-8 character at `at`, which moves past it; none for a malformed one.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || at + static_cast<std::size_t>(more) > text.size()) return std::nullopt;
    char32_t character = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        character = character << 6 | (static_cast<std::uint8_t>(text[at++]) & 0x3F);
    }
    return character;
}

// PSF 2's table: for each glyph UTF-8 characters up to 0xFF; after a 0xFE come sequences.
std::vector<std::vector<char32_t>> psf2_table(std::string_view table, std::size_t count) {
    std::vector<std::vector<char32_t>> characters(count);
    std::size_t g = 0;
    bool in_sequences = false;
    std::size_t at = 0;
    while (at < table.size() && g < count) {
        const auto byte = static_cast<std::uint8_t>(table[at]);
        if (byte == 0xFF || byte == 0xFE) {
            ++at;
            in_sequences = byte == 0xFE;
            if (byte == 0xFF) ++g;
            continue;
        }
        const std::optional<char32_t> character = next_utf8(table, at);
        if (character && !in_sequences) characters[g].push_back(*character);
    }
    return characters;
}

FontReading psf1_font(std::string_view bytes) {
    if (bytes.size() < psf1_header_bytes) return "PSF zu kurz";
    const auto mode = static_cast<std::uint8_t>(bytes[2]);
    if (static_cast<std::uint8_t>(bytes[3]) != glyph_height) return "PSF nicht 8x16";
    PsfGlyphs psf;
    psf.count = mode & psf1_512_glyphs ? 512 : 256;
    const std::size_t glyph_bytes = psf.count * glyph_height;
    if (bytes.size() < psf1_header_bytes + glyph_bytes) return "PSF zu kurz";
    psf.glyphs = bytes.substr(psf1_header_bytes, glyph_bytes);
    if (mode & psf1_has_table) {
        psf.characters = psf1_table(bytes.substr(psf1_header_bytes + glyph_bytes), psf.count);
    }
    return font_from_glyphs(psf);
}

FontReading psf2_font(std::string_view bytes) {
    constexpr std::size_t header_bytes = 32;
    if (bytes.size() < header_bytes) return "PSF zu kurz";
    const std::uint32_t header_size = little_endian_32(bytes, 8);
    const std::uint32_t flags = little_endian_32(bytes, 12);
    const std::uint32_t count = little_endian_32(bytes, 16);
    const std::uint32_t glyph_size = little_endian_32(bytes, 20);
    const std::uint32_t height = little_endian_32(bytes, 24);
    const std::uint32_t width = little_endian_32(bytes, 28);
    if (width != glyph_width || height != glyph_height || glyph_size != glyph_height) {
        return "PSF nicht 8x16";
    }
    // Both below the largest font, so their product cannot overflow.
    if (header_size > bytes.size() || count > largest_font_bytes) return "PSF zu kurz";
    const std::size_t glyph_bytes = std::size_t{count} * glyph_size;
    if (bytes.size() - header_size < glyph_bytes) return "PSF zu kurz";
    PsfGlyphs psf;
    psf.count = count;
    psf.glyphs = bytes.substr(header_size, glyph_bytes);
    if (flags & psf2_has_table) {
        psf.characters = psf2_table(bytes.substr(header_size + glyph_bytes), psf.count);
    }
    return font_from_glyphs(psf);
}

ConsoleFont bitmap_font(std::string_view bytes) {
    ConsoleFont font;
    for (std::size_t b = 0; b < 256; ++b) {
        for (std::size_t r = 0; r < glyph_height; ++r) {
            font.glyphs[b][r] = static_cast<std::uint8_t>(bytes[b * glyph_height + r]);
        }
    }
    return font;
}

// fontconv's order: character, then column, then row; one byte 0 or 1 per pixel.
ConsoleFont pixel_array_font(std::string_view bytes) {
    ConsoleFont font;
    for (std::size_t b = 0; b < 256; ++b) {
        for (std::size_t x = 0; x < glyph_width; ++x) {
            for (std::size_t r = 0; r < glyph_height; ++r) {
                if (bytes[128 * b + glyph_height * x + r] != 0) {
                    font.glyphs[b][r] |= static_cast<std::uint8_t>(0x80 >> x);
                }
            }
        }
    }
    return font;
}

bool is_pixel_array(std::string_view bytes) {
    return bytes.size() == pixel_array_bytes &&
           bytes.find_first_not_of(std::string_view("\0\1", 2)) == std::string_view::npos;
}

// The bytes that gzip data inflates to; none when they are damaged or too many.
std::optional<std::string> inflated(std::string_view bytes) {
    z_stream stream{};
    // 16 over the window bits: a gzip header and trailer, checked.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    std::string out(largest_font_bytes, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

FontReading uncompressed_font(std::string_view bytes) {
    if (bytes.size() == bitmap_bytes) return bitmap_font(bytes);
    if (is_pixel_array(bytes)) return pixel_array_font(bytes);
    if (bytes.starts_with(psf1_magic)) return psf1_font(bytes);
    if (bytes.starts_with(psf2_magic)) return psf2_font(bytes);
    return "keine 8x16-Schrift";
}

std::optional<std::string> read_small_file(const std::string& path, int& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
        if (bytes.size() > largest_font_bytes) break;
    }
    close(fd);
    if (error != 0) return std::nullopt;
    return bytes;
}

}  // namespace

FontReading font_from_bytes(std::string_view bytes) {
    if (bytes.size() > largest_font_bytes) return "keine 8x16-Schrift";
    if (!bytes.starts_with(gzip_magic)) return uncompressed_font(bytes);
    const std::optional<std::string> plain = inflated(bytes);
    if (!plain) return "gzip-Daten besch\x84" "digt";
    return uncompressed_font(*plain);
}

std::variant<ConsoleFont, ErrorStop> load_font(const std::string& path) {
    int error = 0;
    const std::optional<std::string> bytes = read_small_file(path, error);
    const std::string location = "in Schrift " + path;
    if (!bytes) return ErrorStop{font_error_number(error), location};
    FontReading font = font_from_bytes(*bytes);
    if (const auto* why = std::get_if<std::string>(&font)) {
        return ErrorStop{error_no_font, location + ": " + *why};
    }
    return std::get<ConsoleFont>(font);
}

std::optional<std::string> find_system_font() {
    static constexpr const char* places[] = {
        "/usr/share/consolefonts/default8x16.psf.gz",
        "/usr/share/consolefonts/default8x16.psf",
        "/usr/share/kbd/consolefonts/default8x16.psf.gz",
        "/usr/share/kbd/consolefonts/default8x16.psfu.gz",
        "/usr/lib/kbd/consolefonts/default8x16.psfu.gz",
        "/usr/lib/kbd/consolefonts/default8x16.psf.gz",
    };
    for (const char* place : places) {
        struct stat info {};
        if (stat(place, &info) == 0 && S_ISREG(info.st_mode)) return std::string(place);
    }
    return std::nullopt;
}

}  // namespace viewer
