#include "viewer/render/web_font.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "viewer/render/png_rendition.h"

namespace viewer {

namespace {

constexpr int units_per_pixel = 64;
constexpr int units_per_em = glyph_height * units_per_pixel;
constexpr int ascent_rows = 12;
constexpr int ascender = ascent_rows * units_per_pixel;
constexpr int descender = ascender - units_per_em;
constexpr int advance = cell_width * units_per_pixel;
// Glyph 0 is the one a missing character shows; byte b's glyph is b + 1.
constexpr int glyph_count = 257;

// A font file's numbers are big-endian.
class FontBytes {
public:
    void u8(unsigned value) { bytes_ += static_cast<char>(value & 0xFF); }
    void u16(unsigned value) {
        u8(value >> 8);
        u8(value);
    }
    void i16(int value) { u16(static_cast<unsigned>(value) & 0xFFFF); }
    void u32(std::uint32_t value) {
        u16(value >> 16);
        u16(value & 0xFFFF);
    }
    void u64(std::uint64_t value) {
        u32(static_cast<std::uint32_t>(value >> 32));
        u32(static_cast<std::uint32_t>(value));
    }
    void text(std::string_view tag) { bytes_ += tag; }
    void pad_to_four() {
        while (bytes_.size() % 4 != 0) u8(0);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

// The sum of a table's big-endian 32-bit words, as the table directory records it.
std::uint32_t table_checksum(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto byte = at + i < bytes.size() ? static_cast<std::uint8_t>(bytes[at + i]) : 0;
            word = word << 8 | byte;
        }
        sum += word;
    }
    return sum;
}

struct Point {
    int x = 0;
    int y = 0;
};

// Font units of a pixel corner: column x, row y counted down from the cell's top.
Point corner(int x, int y) { return {x * units_per_pixel, (ascent_rows - y) * units_per_pixel}; }

// The limits of a glyph's points.
struct Box {
    int x_min = 0;
    int y_min = 0;
    int x_max = 0;
    int y_max = 0;
};

// One glyph's outline: a clockwise contour of four corners per rectangle.
struct Outline {
    std::vector<Point> points;
    std::vector<int> contour_ends;
    Box box;
};

Outline outline_of(const std::vector<PixelRectangle>& rectangles) {
    Outline outline;
    for (const PixelRectangle& r : rectangles) {
        for (const Point p : {corner(r.left, r.bottom), corner(r.left, r.top),
                              corner(r.right, r.top), corner(r.right, r.bottom)}) {
            outline.points.push_back(p);
        }
        outline.contour_ends.push_back(static_cast<int>(outline.points.size()) - 1);
    }
    if (outline.points.empty()) return outline;
    outline.box = {outline.points[0].x, outline.points[0].y, outline.points[0].x,
                   outline.points[0].y};
    for (const Point p : outline.points) {
        outline.box = {std::min(outline.box.x_min, p.x), std::min(outline.box.y_min, p.y),
                       std::max(outline.box.x_max, p.x), std::max(outline.box.y_max, p.y)};
    }
    return outline;
}

// Point flags of a simple glyph.
constexpr unsigned on_curve = 0x01;
constexpr unsigned x_short = 0x02;
constexpr unsigned y_short = 0x04;
constexpr unsigned x_same_or_positive = 0x10;
constexpr unsigned y_same_or_positive = 0x20;

// One coordinate delta: its flag bits and the bytes it takes, short where it fits.
void encode_delta(int delta, unsigned short_flag, unsigned same_flag, unsigned& flags,
                  FontBytes& out) {
    if (delta == 0) {
        flags |= same_flag;
    } else if (delta >= -255 && delta <= 255) {
        flags |= short_flag | (delta > 0 ? same_flag : 0);
        out.u8(static_cast<unsigned>(delta > 0 ? delta : -delta));
    } else {
        out.i16(delta);
    }
}

// A simple glyph without instructions; an empty outline takes no bytes at all.
std::string glyph_data(const Outline& outline) {
    if (outline.points.empty()) return {};
    FontBytes glyph;
    glyph.i16(static_cast<int>(outline.contour_ends.size()));
    glyph.i16(outline.box.x_min);
    glyph.i16(outline.box.y_min);
    glyph.i16(outline.box.x_max);
    glyph.i16(outline.box.y_max);
    for (const int end : outline.contour_ends) glyph.u16(static_cast<unsigned>(end));
    glyph.u16(0);
    FontBytes flags, xs, ys;
    Point last;
    for (const Point p : outline.points) {
        unsigned flag = on_curve;
        encode_delta(p.x - last.x, x_short, x_same_or_positive, flag, xs);
        encode_delta(p.y - last.y, y_short, y_same_or_positive, flag, ys);
        flags.u8(flag);
        last = p;
    }
    glyph.text(flags.bytes());
    glyph.text(xs.bytes());
    glyph.text(ys.bytes());
    glyph.pad_to_four();
    return glyph.bytes();
}

struct Glyphs {
    std::vector<Outline> outlines;  // by glyph index
    std::string glyf;
    std::vector<std::uint32_t> offsets;  // glyph_count + 1 of them, into glyf
    Box box;                             // of every glyph with an outline
    std::size_t most_points = 0;
    std::size_t most_contours = 0;
};

Glyphs build_glyphs(const ConsoleFont& font) {
    Glyphs glyphs;
    glyphs.outlines.emplace_back();  // the missing character's glyph is blank
    for (int b = 0; b < 256; ++b) {
        glyphs.outlines.push_back(outline_of(glyph_rectangles(font, static_cast<std::uint8_t>(b))));
    }
    bool any = false;
    for (const Outline& outline : glyphs.outlines) {
        glyphs.offsets.push_back(static_cast<std::uint32_t>(glyphs.glyf.size()));
        glyphs.glyf += glyph_data(outline);
        if (outline.points.empty()) continue;
        glyphs.box = any ? Box{std::min(glyphs.box.x_min, outline.box.x_min),
                               std::min(glyphs.box.y_min, outline.box.y_min),
                               std::max(glyphs.box.x_max, outline.box.x_max),
                               std::max(glyphs.box.y_max, outline.box.y_max)}
                         : outline.box;
        any = true;
        glyphs.most_points = std::max(glyphs.most_points, outline.points.size());
        glyphs.most_contours = std::max(glyphs.most_contours, outline.contour_ends.size());
    }
    glyphs.offsets.push_back(static_cast<std::uint32_t>(glyphs.glyf.size()));
    return glyphs;
}

// The glyph of each character: byte b's under b's Unicode character, the printable bytes
// first where two bytes share a character.
std::map<char32_t, int> character_glyphs(const std::array<char32_t, 256>& characters) {
    std::map<char32_t, int> glyph_of;
    for (int b = 0x20; b < 0x120; ++b) {
        const auto byte = static_cast<std::uint8_t>(b & 0xFF);
        glyph_of.try_emplace(characters[byte], byte + 1);
    }
    return glyph_of;
}

// A run of characters that follow each other with glyphs that do too.
struct Segment {
    unsigned first = 0;
    unsigned last = 0;
    int delta = 0;  // glyph minus character, modulo 65536
};

int log2_floor(unsigned value) {
    int log = 0;
    while (value >>= 1) ++log;
    return log;
}

// cmap: the Windows Unicode subtable of format 4, the one every reader knows.
std::string cmap_table(const std::array<char32_t, 256>& characters) {
    std::vector<Segment> segments;
    for (const auto& [character, glyph] : character_glyphs(characters)) {
        const auto code = static_cast<unsigned>(character);
        const int delta = (glyph - static_cast<int>(code)) & 0xFFFF;
        if (!segments.empty() && segments.back().last + 1 == code && segments.back().delta == delta) {
            segments.back().last = code;
        } else {
            segments.push_back({code, code, delta});
        }
    }
    segments.push_back({0xFFFF, 0xFFFF, 1});  // the end every format 4 table needs
    const auto count = static_cast<unsigned>(segments.size());
    const unsigned search_range = 2u << log2_floor(count);

    FontBytes cmap;
    cmap.u16(0);  // version
    cmap.u16(1);  // subtables
    cmap.u16(3);  // Windows
    cmap.u16(1);  // Unicode BMP
    cmap.u32(12);
    cmap.u16(4);
    cmap.u16(16 + 8 * count);  // length
    cmap.u16(0);               // language
    cmap.u16(2 * count);
    cmap.u16(search_range);
    cmap.u16(static_cast<unsigned>(log2_floor(search_range / 2)));
    cmap.u16(2 * count - search_range);
    for (const Segment& s : segments) cmap.u16(s.last);
    cmap.u16(0);
    for (const Segment& s : segments) cmap.u16(s.first);
    for (const Segment& s : segments) cmap.u16(static_cast<unsigned>(s.delta));
    for (std::size_t i = 0; i < segments.size(); ++i) cmap.u16(0);  // no glyph id array
    return cmap.bytes();
}

constexpr std::size_t head_adjustment_at = 8;
// 2000-01-01 in seconds since 1904, the font format's epoch.
constexpr std::uint64_t made_date = 3'029'529'600;

std::string head_table(const Box& box) {
    FontBytes head;
    head.u16(1);
    head.u16(0);
    head.u32(0x00010000);  // revision 1.0
    head.u32(0);           // the whole file's checksum adjustment, set at the end
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);      // baseline at 0, left side bearing at 0, whole pixels per em
    head.u16(units_per_em);
    // Made and changed at one fixed date, so that one bitmap always gives the same file.
    head.u64(made_date);
    head.u64(made_date);
    head.i16(box.x_min);
    head.i16(box.y_min);
    head.i16(box.x_max);
    head.i16(box.y_max);
    head.u16(0);   // regular
    head.u16(8);   // smallest readable size in pixels
    head.i16(2);   // left to right
    head.i16(1);   // loca of 32-bit offsets
    head.i16(0);
    return head.bytes();
}

std::string hhea_table(const Glyphs& glyphs) {
    int least_right = 0;
    for (const Outline& outline : glyphs.outlines) {
        if (outline.points.empty()) continue;
        least_right = std::min(least_right, advance - outline.box.x_max);
    }
    FontBytes hhea;
    hhea.u32(0x00010000);
    hhea.i16(ascender);
    hhea.i16(descender);
    hhea.i16(0);  // no gap between lines: cells meet as on the screen
    hhea.u16(advance);
    hhea.i16(glyphs.box.x_min);
    hhea.i16(least_right);
    hhea.i16(glyphs.box.x_max);
    hhea.i16(1);  // upright caret
    hhea.i16(0);
    hhea.i16(0);
    for (int i = 0; i < 4; ++i) hhea.i16(0);
    hhea.i16(0);
    hhea.u16(glyph_count);
    return hhea.bytes();
}

std::string hmtx_table(const Glyphs& glyphs) {
    FontBytes hmtx;
    for (const Outline& outline : glyphs.outlines) {
        hmtx.u16(advance);
        hmtx.i16(outline.box.x_min);
    }
    return hmtx.bytes();
}

std::string loca_table(const Glyphs& glyphs) {
    FontBytes loca;
    for (const std::uint32_t offset : glyphs.offsets) loca.u32(offset);
    return loca.bytes();
}

std::string maxp_table(const Glyphs& glyphs) {
    FontBytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(glyph_count);
    maxp.u16(static_cast<unsigned>(glyphs.most_points));
    maxp.u16(static_cast<unsigned>(glyphs.most_contours));
    maxp.u16(0);  // no composite glyphs
    maxp.u16(0);
    maxp.u16(2);  // zones: the twilight zone is not used
    for (int i = 0; i < 8; ++i) maxp.u16(0);  // no instructions, hence no room for them
    return maxp.bytes();
}

std::string name_table() {
    const std::array<std::pair<unsigned, std::string_view>, 6> names{{
        {1, web_font_family},
        {2, "Regular"},
        {3, web_font_family},
        {4, web_font_family},
        {5, "Version 1.0"},
        {6, web_font_family},
    }};
    FontBytes strings;
    FontBytes name;
    name.u16(0);
    name.u16(static_cast<unsigned>(names.size()));
    name.u16(static_cast<unsigned>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        name.u16(3);       // Windows
        name.u16(1);       // Unicode BMP
        name.u16(0x0409);  // the language every reader falls back to
        name.u16(id);
        name.u16(static_cast<unsigned>(2 * text.size()));
        name.u16(static_cast<unsigned>(strings.size()));
        for (const char c : text) strings.u16(static_cast<unsigned char>(c));  // ASCII as UTF-16
    }
    name.text(strings.bytes());
    return name.bytes();
}

std::string os2_table(const std::array<char32_t, 256>& characters) {
    const std::map<char32_t, int> glyph_of = character_glyphs(characters);
    FontBytes os2;
    os2.u16(4);
    os2.i16(advance);  // average width
    os2.u16(400);      // normal weight
    os2.u16(5);        // normal width
    os2.u16(0);        // may be installed and embedded
    // Sub- and superscript sizes and offsets, strikeout: half-size, as is usual.
    for (const int value : {advance / 2, units_per_em / 2, 0, units_per_pixel * 2,
                            advance / 2, units_per_em / 2, 0, units_per_pixel * 6}) {
        os2.i16(value);
    }
    os2.i16(units_per_pixel);
    os2.i16(units_per_pixel * 4);
    os2.i16(0);  // no family class
    // Panose: any family, but monospaced (proportion 9).
    for (const unsigned value : {2u, 0u, 0u, 9u, 0u, 0u, 0u, 0u, 0u, 0u}) os2.u8(value);
    // Unicode ranges: Basic Latin, Latin-1, Greek, general punctuation, arrows, maths,
    // box drawing, blocks, geometric shapes, miscellaneous symbols.
    os2.u32(1u << 0 | 1u << 1 | 1u << 7 | 1u << 31);
    os2.u32(1u << (37 - 32) | 1u << (38 - 32) | 1u << (43 - 32) | 1u << (44 - 32) |
            1u << (45 - 32) | 1u << (46 - 32));
    os2.u32(0);
    os2.u32(0);
    os2.text("    ");  // no vendor
    os2.u16(0x0040 | 0x0080);  // regular; the typographic metrics are the ones to use
    os2.u16(static_cast<unsigned>(std::min<char32_t>(glyph_of.begin()->first, 0xFFFF)));
    os2.u16(static_cast<unsigned>(std::min<char32_t>(glyph_of.rbegin()->first, 0xFFFF)));
    os2.i16(ascender);
    os2.i16(descender);
    os2.i16(0);
    os2.u16(ascender);
    os2.u16(static_cast<unsigned>(-descender));
    os2.u32(1u << 0);        // code pages: Latin 1
    os2.u32(1u << (63 - 32));  // and the one this font is: IBM PC, US
    os2.i16(units_per_pixel * 7);  // x height
    os2.i16(units_per_pixel * 10);  // capital height
    os2.u16(0);
    os2.u16(0x20);
    os2.u16(1);
    return os2.bytes();
}

std::string post_table() {
    FontBytes post;
    post.u32(0x00030000);  // no glyph names
    post.u32(0);           // upright
    post.i16(descender / 2);
    post.i16(units_per_pixel);
    post.u32(1);  // monospaced
    for (int i = 0; i < 4; ++i) post.u32(0);
    return post.bytes();
}

struct Table {
    std::string_view tag;
    std::string bytes;
};

// The tables in a file: the directory, then each table at a four-byte boundary.
std::string font_file(std::vector<Table> tables) {
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const auto count = static_cast<unsigned>(tables.size());
    const unsigned search_range = 16u << log2_floor(count);
    FontBytes file;
    file.u32(0x00010000);  // TrueType outlines
    file.u16(count);
    file.u16(search_range);
    file.u16(static_cast<unsigned>(log2_floor(count)));
    file.u16(16 * count - search_range);
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t head_at = 0;
    for (const Table& table : tables) {
        file.text(table.tag);
        file.u32(table_checksum(table.bytes));
        file.u32(static_cast<std::uint32_t>(offset));
        file.u32(static_cast<std::uint32_t>(table.bytes.size()));
        if (table.tag == "head") head_at = offset;
        offset += (table.bytes.size() + 3) / 4 * 4;
    }
    for (const Table& table : tables) {
        file.text(table.bytes);
        file.pad_to_four();
    }
    const std::uint32_t adjustment = 0xB1B0AFBA - table_checksum(file.bytes());
    std::string& bytes = file.bytes();
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[head_at + head_adjustment_at + i] = static_cast<char>(adjustment >> (24 - 8 * i));
    }
    return bytes;
}

// Which of a row's nine pixels are lit, with the ninth column's rule.
std::array<bool, cell_width> cell_row(const ConsoleFont& font, std::uint8_t byte, int row) {
    std::array<bool, cell_width> lit{};
    for (int x = 0; x < glyph_width; ++x) lit[static_cast<std::size_t>(x)] = font.pixel(byte, x, row);
    lit[glyph_width] = repeats_eighth_column(byte) && lit[glyph_width - 1];
    return lit;
}

}  // namespace

std::vector<PixelRectangle> glyph_rectangles(const ConsoleFont& font, std::uint8_t byte) {
    std::vector<PixelRectangle> done;
    std::vector<PixelRectangle> open;  // reaching down to the row before
    for (int y = 0; y < glyph_height; ++y) {
        const std::array<bool, cell_width> lit = cell_row(font, byte, y);
        std::vector<PixelRectangle> next;
        for (int x = 0; x < cell_width;) {
            if (!lit[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < cell_width && lit[static_cast<std::size_t>(end)]) ++end;
            const auto same = std::find_if(open.begin(), open.end(), [&](const PixelRectangle& r) {
                return r.left == x && r.right == end;
            });
            if (same != open.end()) {
                next.push_back({x, same->top, end, y + 1});
                open.erase(same);
            } else {
                next.push_back({x, y, end, y + 1});
            }
            x = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

std::string truetype_font(const ConsoleFont& font, const std::array<char32_t, 256>& characters) {
    const Glyphs glyphs = build_glyphs(font);
    std::vector<Table> tables;
    tables.push_back({"OS/2", os2_table(characters)});
    tables.push_back({"cmap", cmap_table(characters)});
    tables.push_back({"glyf", glyphs.glyf});
    tables.push_back({"head", head_table(glyphs.box)});
    tables.push_back({"hhea", hhea_table(glyphs)});
    tables.push_back({"hmtx", hmtx_table(glyphs)});
    tables.push_back({"loca", loca_table(glyphs)});
    tables.push_back({"maxp", maxp_table(glyphs)});
    tables.push_back({"name", name_table()});
    tables.push_back({"post", post_table()});
    return font_file(std::move(tables));
}

}  // namespace viewer
