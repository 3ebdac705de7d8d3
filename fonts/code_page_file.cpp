/*
 * Finds an 8x16 font in a DOS code-page file in two passes: the entries are walked into a list of
 * code pages and their screen fonts, then one font is chosen from that list and its 256 glyphs are
 * copied out. Both passes read through one CodePageBytes, where a number past the end reads as 0
 * and the failure is remembered. The code can so run on without a test at each read, but a result
 * counts only once cut_off() has been asked. A lone entry takes the same path as a list of one.
 */
#include "fonts/code_page_file.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "fonts/little_endian.h"

namespace fonts {
namespace {

// font and font_nt differ only in where their offsets count from; single_entry is read like font
// but reported as its own Form.
enum class Layout { font, font_nt, drfont, single_entry };

constexpr std::size_t file_header_size = 23;
constexpr std::size_t entry_header_size = 28;
constexpr std::size_t info_header_size = 6;
constexpr std::size_t screen_font_header_size = 6;
constexpr std::uint32_t screen_device = 1;
// A code page's fonts: 16, 14 and 8 rows, sometimes a few more, never thousands.
constexpr std::uint32_t most_fonts_in_entry = 16;

// Fewer than 8 bytes give a shorter view, which equals none of the 8-byte identifiers.
std::string_view identifier(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 8)};
}

std::optional<Layout> cpi_layout(std::span<const std::uint8_t> bytes) {
    const std::string_view id = identifier(bytes);
    // The literals are split because a hex escape takes in every hex digit after it: in one piece,
    // the F of FONT or the D of DRFONT would become part of the escape.
    if (id == std::string_view("\xFF" "FONT   ", 8)) return Layout::font;
    if (id == std::string_view("\xFF" "FONT.NT", 8)) return Layout::font_nt;
    if (id == std::string_view("\x7F" "DRFONT ", 8)) return Layout::drfont;
    return std::nullopt;
}

// One screen font of a code page. `glyphs` is the offset of its bitmap (FONT) or of its
// code page's table of glyph numbers (DRFONT).
struct ScreenFont {
    GlyphSize size;
    std::uint32_t characters = 0;
    std::uint64_t glyphs = 0;
};

struct CodePageEntry {
    int code_page = 0;
    bool screen = false;
    std::vector<ScreenFont> fonts;
};

// The bytes of a code-page file, read only within their bounds: a read beyond them leaves
// the furthest offset that was wanted, for the refusal.
class CodePageBytes {
public:
    explicit CodePageBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // A number not wholly inside the bytes reads as 0. Reading 4 bytes at offset 98 of a 100-byte
    // file sets wanted_ to 102.
    std::uint32_t number(std::uint64_t offset, unsigned width) {
        const auto value = little_endian(bytes_, offset, width);
        if (!value) wanted_ = std::max(wanted_, offset + width);
        return value.value_or(0);
    }
    // Whether `length` bytes from `offset` are there.
    bool holds(std::uint64_t offset, std::uint64_t length) {
        // The length is compared with what is left after `offset`, so no sum can wrap round in the
        // test.
        if (offset <= bytes_.size() && bytes_.size() - offset >= length) return true;
        wanted_ = std::max(wanted_, offset + length);
        return false;
    }
    bool cut_off() const { return wanted_ != 0; }
    FontRefusal refusal(Form form) const {
        FontRefusal refused;
        refused.cause = Cause::code_page_file_cut_off;
        refused.form = form;
        refused.found = bytes_.size();
        refused.expected = wanted_;
        return refused;
    }
    std::span<const std::uint8_t> span() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
    // The largest end offset of a failed read, 0 while none has failed. It is never reset, so one
    // failure marks the whole view.
    std::uint64_t wanted_ = 0;
};

// DRFONT's shared glyph data: for each height, where its glyphs start.
struct SharedGlyphs {
    std::vector<std::pair<std::uint32_t, std::uint64_t>> by_height;
};

SharedGlyphs read_shared_glyphs(CodePageBytes& bytes) {
    SharedGlyphs shared;
    const std::uint32_t heights = bytes.number(file_header_size, 1);
    for (std::uint32_t k = 0; k < heights && !bytes.cut_off(); ++k) {
        const std::uint32_t height = bytes.number(file_header_size + 1 + k, 1);
        // The offsets start after all the heights: with 3 heights at 24 to 26, the offsets are at
        // 27, 31 and 35.
        const std::uint64_t offset = bytes.number(file_header_size + 1 + heights + 4 * k, 4);
        shared.by_height.emplace_back(height, offset);
    }
    return shared;
}

// The fonts of a code page whose info header is at `info`.
std::vector<ScreenFont> read_screen_fonts(CodePageBytes& bytes, std::uint64_t info, Layout layout) {
    // Past the first few, a code page's fonts are not looked at: no font of 8x16 hides
    // there, and a file of many entries that all point at one endless list stays quick.
    const std::uint32_t count = std::min(bytes.number(info + 2, 2), most_fonts_in_entry);
    std::vector<ScreenFont> fonts;
    std::uint64_t at = info + info_header_size;
    // Used for DRFONT, whose headers follow each other without bitmaps between them: with 2 fonts
    // the table starts 12 bytes after the first header.
    const std::uint64_t table = at + screen_font_header_size * std::uint64_t{count};
    for (std::uint32_t f = 0; f < count && !bytes.cut_off(); ++f) {
        ScreenFont font;
        font.size.height = bytes.number(at, 1);
        font.size.width = bytes.number(at + 1, 1);
        font.characters = bytes.number(at + 4, 2);
        at += screen_font_header_size;
        if (layout == Layout::drfont) {
            font.glyphs = table;
            (void)bytes.holds(table, 2 * std::uint64_t{font.characters});
        } else {
            font.glyphs = at;
            // Rows are rounded up to whole bytes: 256 characters of 8 x 16 take 256 * 16 * 1 =
            // 4096 bytes, while a width of 9 takes 2 bytes a row. The next header follows the
            // bitmap directly.
            const std::uint64_t length =
                std::uint64_t{font.characters} * font.size.height * ((font.size.width + 7) / 8);
            (void)bytes.holds(at, length);
            at += length;
        }
        // A font that runs past the end is still listed, so callers must ask cut_off() before they
        // use the list.
        fonts.push_back(font);
    }
    return fonts;
}

// `info` is passed in and not read from the entry here, since the offset stored in a lone entry
// does not apply to its file.
CodePageEntry read_entry(CodePageBytes& bytes, std::uint64_t at, std::uint64_t info,
                         Layout layout) {
    CodePageEntry entry;
    entry.screen = bytes.number(at + 6, 2) == screen_device;
    entry.code_page = static_cast<int>(bytes.number(at + 0x10, 2));
    // A printer's entry holds control sequences, not glyphs.
    if (entry.screen && !bytes.cut_off()) entry.fonts = read_screen_fonts(bytes, info, layout);
    return entry;
}

std::vector<CodePageEntry> read_cpi_entries(CodePageBytes& bytes, Layout layout) {
    const std::uint64_t info = bytes.number(0x13, 4);
    const std::uint32_t count = bytes.number(info, 2);
    std::vector<CodePageEntry> entries;
    std::uint64_t at = info + 2;
    for (std::uint32_t e = 0; e < count && !bytes.cut_off(); ++e) {
        // In FONT.NT, an entry at 25 with a stored font offset of 28 has its info header at 53;
        // the other layouts store 53 itself.
        const std::uint64_t base = layout == Layout::font_nt ? at : 0;
        const std::uint64_t font_info = base + bytes.number(at + 0x18, 4);
        const std::uint64_t next = base + bytes.number(at + 2, 4);
        if (bytes.cut_off()) break;
        entries.push_back(read_entry(bytes, at, font_info, layout));
        // The count ends the walk, not a mark in the last entry, whose next offset is read but not
        // followed. Offsets that lead back to an earlier entry therefore cannot make it endless.
        at = next;
    }
    return entries;
}

// glyphs_of copies 256 glyphs whatever the font's own count, so a font with fewer does not
// qualify; of one with 512, the first 256 are used.
bool is_screen_8x16(const ScreenFont& font) {
    return font.size == GlyphSize{glyph_width, glyph_height} && font.characters >= character_count;
}

// Lists what a refusal can offer instead, in file order; a code page with two screen entries
// appears twice.
std::vector<HeldCodePage> held_code_pages(const std::vector<CodePageEntry>& entries) {
    std::vector<HeldCodePage> held;
    for (const CodePageEntry& entry : entries) {
        if (!entry.screen) continue;
        HeldCodePage page{entry.code_page, {}};
        for (const ScreenFont& font : entry.fonts) page.sizes.push_back(font.size);
        held.push_back(page);
    }
    return held;
}

// The code page to take: the one asked for, else 437, else the only one there is.
std::optional<int> code_page_to_take(const std::vector<CodePageEntry>& entries,
                                     std::optional<int> asked) {
    // Not checked against the entries: for a page the file lacks, font_to_take returns null and
    // choose_font refuses.
    if (asked) return asked;
    std::vector<int> pages;
    for (const CodePageEntry& entry : entries) {
        // Each code page counts once, so a file with two screen entries for 850 and no others
        // still has a single page to take.
        if (entry.screen && std::find(pages.begin(), pages.end(), entry.code_page) == pages.end()) {
            pages.push_back(entry.code_page);
        }
    }
    if (std::find(pages.begin(), pages.end(), default_code_page) != pages.end()) {
        return default_code_page;
    }
    if (pages.size() == 1) return pages.front();
    return std::nullopt;
}

// The result points into `entries`, which must stay alive and unchanged while it is used. If the
// page's first entry has no 8x16 font, later entries of the same page are searched too.
const ScreenFont* font_to_take(const std::vector<CodePageEntry>& entries, int code_page) {
    for (const CodePageEntry& entry : entries) {
        if (!entry.screen || entry.code_page != code_page) continue;
        for (const ScreenFont& font : entry.fonts) {
            if (is_screen_8x16(font)) return &font;
        }
    }
    return nullptr;
}

// The glyphs of an 8x16 font: stored in turn, or, in DRFONT, numbered into the shared data.
std::optional<Font> glyphs_of(CodePageBytes& bytes, const ScreenFont& font, Layout layout,
                              const SharedGlyphs& shared) {
    std::optional<std::uint64_t> data;
    if (layout == Layout::drfont) {
        for (const auto& [height, offset] : shared.by_height) {
            if (height == glyph_height) data = offset;
        }
        // Without shared glyphs of 16 rows the font is missing, which is a different refusal from
        // a file cut off.
        if (!data) return std::nullopt;
    }
    Font taken;
    for (std::size_t c = 0; c < character_count; ++c) {
        // With shared data at 1000, glyph number 5 starts at 1000 + 5 * 16 = 1080; in the other
        // layouts, character 65 starts 1040 bytes into the bitmap.
        const std::uint64_t rows =
            data ? *data + std::uint64_t{bytes.number(font.glyphs + 2 * c, 2)} * glyph_height
                 : font.glyphs + c * glyph_height;
        // The font returned here is only partly filled; holds() has recorded the failure, by which
        // choose_font refuses it.
        if (!bytes.holds(rows, glyph_height)) return taken;
        const auto from = bytes.span().subspan(static_cast<std::size_t>(rows), glyph_height);
        std::copy(from.begin(), from.end(), taken.glyphs[c].begin());
    }
    return taken;
}

FontResult choose_font(CodePageBytes& bytes, const std::vector<CodePageEntry>& entries,
                       Layout layout, const SharedGlyphs& shared, std::optional<int> asked) {
    const Form form = layout == Layout::single_entry ? Form::code_page_entry : Form::cpi;
    const std::optional<int> code_page = code_page_to_take(entries, asked);
    const ScreenFont* font = code_page ? font_to_take(entries, *code_page) : nullptr;
    std::optional<Font> glyphs;
    if (font) glyphs = glyphs_of(bytes, *font, layout, shared);
    // This must come before `glyphs` is looked at, which may be set yet incomplete: a DRFONT glyph
    // can lie past the end although all entries were read whole.
    if (bytes.cut_off()) return bytes.refusal(form);
    if (!glyphs) {
        FontRefusal refused;
        refused.cause = Cause::no_code_page_font;
        refused.form = form;
        refused.asked_code_page = code_page;
        refused.held = held_code_pages(entries);
        return refused;
    }
    FontReading reading;
    reading.font = *glyphs;
    reading.form = form;
    reading.code_page = code_page;
    return reading;
}

bool printable_name(std::span<const std::uint8_t> name) {
    return std::all_of(name.begin(), name.end(),
                       [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; });
}

}  // namespace

bool is_cpi(std::span<const std::uint8_t> bytes) { return cpi_layout(bytes).has_value(); }

// An entry has no magic, so several fields must agree: a screen device, a printable name, and
// fonts of nonzero size that lie inside the bytes. Bytes after the last font are allowed.
bool is_code_page_entry(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < entry_header_size + info_header_size) return false;
    CodePageBytes view(bytes);
    if (view.number(6, 2) != screen_device || !printable_name(bytes.subspan(8, 8))) return false;
    const std::uint32_t fonts = view.number(entry_header_size + 2, 2);
    // read_screen_fonts stops after 16 fonts, so with a larger count the rest would go unchecked.
    if (fonts == 0 || fonts > most_fonts_in_entry) return false;
    const std::vector<ScreenFont> found = read_screen_fonts(view, entry_header_size, Layout::font);
    return !view.cut_off() && std::all_of(found.begin(), found.end(), [](const ScreenFont& font) {
        return font.size.width > 0 && font.size.height > 0 && font.characters > 0;
    });
}

// The bytes must have passed is_cpi, since the layout is dereferenced without a test.
FontResult read_cpi(std::span<const std::uint8_t> bytes, std::optional<int> code_page) {
    const Layout layout = *cpi_layout(bytes);
    CodePageBytes view(bytes);
    const SharedGlyphs shared =
        layout == Layout::drfont ? read_shared_glyphs(view) : SharedGlyphs{};
    const std::vector<CodePageEntry> entries = read_cpi_entries(view, layout);
    // The list may have ended early, and choosing from it could miss 437 or take a page for the
    // only one.
    if (view.cut_off()) return view.refusal(Form::cpi);
    return choose_font(view, entries, layout, shared, code_page);
}

// The entry's page must still match the one asked for; with none asked for, it is taken whatever
// its number.
FontResult read_code_page_entry(std::span<const std::uint8_t> bytes, std::optional<int> code_page) {
    CodePageBytes view(bytes);
    const std::vector<CodePageEntry> entries{
        read_entry(view, 0, entry_header_size, Layout::single_entry)};
    if (view.cut_off()) return view.refusal(Form::code_page_entry);
    return choose_font(view, entries, Layout::single_entry, {}, code_page);
}

}  // namespace fonts
