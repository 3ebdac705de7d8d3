/*
 * Checks that lines with colour codes come out as UTF-8 glyphs with 24-bit colour escapes.
 * Expected output comes from two sides: short cases in a notation that expand turns into escapes,
 * and rendered_by_the_grammar, a byte-by-byte model run beside AnsiRendition on random and
 * block-edge lines. The range tests compare render_in_ranges under several layouts with one
 * rendition carried from line to line, so colour has to survive the cuts. The remaining tests
 * follow the bytes through write_rendition and run_filter to files, a closed pipe and a full
 * device, and check the result or exit status.
 */
#include "viewer/render/filter_rendition.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "console/cp437_text.h"
#include "console/model_console.h"
#include "viewer/filter_mode.h"
#include "viewer/file/loader.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/render/filter_plain_rendition.h"
#include "viewer/render/html_rendition.h"
#include "viewer/render/rendition_ranges.h"

namespace viewer {
namespace {

// Expected output in a short notation: "{n}" is the colour escape of attribute n, "|" the
// line end (reset and newline); everything else stands for itself.
std::string expand(std::string_view notation, const AttributeEscapes& escapes) {
    // For "{15}a|" the brace opens at index 0 and closes at 3, so the two characters between give
    // attribute 15. Since '|' and '{' are taken as notation, the expected text of a case can't
    // contain either as a glyph.
    std::string out;
    for (std::size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] == '|') {
            out += "\x1b[0m\n";
        } else if (notation[i] == '{') {
            const std::size_t close = notation.find('}', i);
            const int attribute = std::stoi(std::string(notation.substr(i + 1, close - i - 1)));
            out += escapes[static_cast<std::size_t>(attribute)].text();
            i = close;
        } else {
            out += notation[i];
        }
    }
    return out;
}

std::string render(const std::vector<std::string>& lines, const SlotTable& slots,
                   const FilePalette& palette) {
    std::string out;
    const bool finished =
        render_file(LineStore::from_lines(lines), slots, palette, charset::cp437_glyphs(),
                    [&](std::string_view piece) {
            out += piece;
            return true;
        });
    EXPECT_TRUE(finished);
    return out;
}

SlotTable slots_of(std::initializer_list<std::pair<int, std::string>> entries) {
    SlotTable slots;
    for (const auto& [attribute, text] : entries) slots.entry(attribute) = text;
    return slots;
}

// The expected components agree with v * 4 + v / 16 in whole numbers: 21 gives 84 + 1 = 85, 32
// gives 128 + 2 = 130 and 63 gives 252 + 3 = 255, so both ends of the range are reached.
TEST(ColourEscape, SixBitComponentsScaleToEightBits) {
    EXPECT_EQ(component_8bit(0), 0);
    EXPECT_EQ(component_8bit(1), 4);
    EXPECT_EQ(component_8bit(21), 85);
    EXPECT_EQ(component_8bit(32), 130);
    EXPECT_EQ(component_8bit(42), 170);
    EXPECT_EQ(component_8bit(63), 255);
    EXPECT_EQ(colour_escape({63, 21, 0}).text(), "\x1b[38;2;255;85;0m");
    EXPECT_EQ(colour_escape({0, 0, 0}).text(), "\x1b[38;2;0;0;0m");
    EXPECT_EQ(colour_escape({63, 63, 63}).text(), "\x1b[38;2;255;255;255m");
}

TEST(ColourEscape, EveryAttributeOfThePalette) {
    FilePalette palette;
    EXPECT_EQ(attribute_escapes(palette)[0].text(), "\x1b[38;2;0;0;0m");
    EXPECT_EQ(attribute_escapes(palette)[12].text(), "\x1b[38;2;255;85;85m");
    EXPECT_EQ(attribute_escapes(palette)[15].text(), "\x1b[38;2;255;255;255m");

    palette.program(0, 63, 0, 0);
    palette.program(3, 32, 16, 8);
    // The table is taken from the palette after both program calls, so it shows them: 32, 16, 8
    // becomes 130, 65, 32, and attribute 0 turns from black to red.
    const AttributeEscapes escapes = attribute_escapes(palette);
    EXPECT_EQ(escapes[0].text(), "\x1b[38;2;255;0;0m");
    EXPECT_EQ(escapes[3].text(), "\x1b[38;2;130;65;32m");
}

TEST(AnsiRendition, CodesColoursAndGlyphs) {
    const FilePalette palette;
    const AttributeEscapes escapes = attribute_escapes(palette);
    // An attribute marker takes one byte after it, a definition marker up to nine, and both stop
    // at the line end. So in "x\xA2" "2551280001" the nine digits select slot 1 and the tenth, 1,
    // shows as text. The entry "!" only occupies slot 1, so that a match has to come from a later
    // slot.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        SlotTable slots;
        // Written in the notation of expand. A line with no glyph still opens with an escape, that
        // of the colour it began in, so "\xA1" "4\xA1" "5" expects {15} and the line after it {5}.
        std::string expected;
    } cases[] = {
        {"no lines", {}, {}, ""},
        {"plain text starts in colour 15", {"Hallo Welt"}, {}, "{15}Hallo Welt|"},
        {"an empty line opens and resets", {"a", "", "b"}, {}, "{15}a|{15}|{15}b|"},
        {"attribute code, letters either case", {"a\xA1" "cb\xA1" "Ac"}, {}, "{15}a{12}b{10}c|"},
        {"colour carries to the next line", {"a\xA1" "9b", "plain", "\xA1" "2c"}, {},
         "{15}a{9}b|{9}plain|{2}c|"},
        {"0xA1 at line end is attribute 0", {"x\xA1", "y"}, {}, "{15}x|{0}y|"},
        {"a non-digit reads as 0 and is consumed", {"a\xA1Gb\xA1 c"}, {}, "{15}a{0}bc|"},
        {"a marker as digit is consumed", {"\xA1\xA1" "5z"}, {}, "{0}5z|"},
        {"codes in a row cost one escape", {"a\xA1" "1\xA1" "4\xA1" "2b"}, {}, "{15}a{2}b|"},
        {"a line of codes opens in its starting colour", {"\xA1" "4\xA1" "5", "z"}, {},
         "{15}|{5}z|"},
        {"a code at line end colours the next line", {"a\xA1" "e", "b"}, {}, "{15}a|{14}b|"},
        {"definition with a slot", {"a\xA2" "255128000b"}, slots_of({{1, "255128000"}}),
         "{15}a{1}b|"},
        {"definition without a slot keeps the colour",
         {"\xA1" "3a\xA2" "000000255b"}, slots_of({{1, "255128000"}}), "{3}ab|"},
        {"definitions match by whole text", {"\xA2" "255128", "x\xA2" "2551280001"},
         slots_of({{1, "255128000"}}), "{15}|{15}x{1}1|"},
        {"definition cut short by the line end", {"x\xA2" "12345", "y"},
         slots_of({{1, "!"}, {2, "12345"}}), "{15}x|{2}y|"},
        {"0xA2 at line end matches the lowest free slot", {"x\xA2", "y"},
         slots_of({{1, "!"}, {2, "255128000"}}), "{15}x|{3}y|"},
        {"markers inside a definition belong to it", {"\xA2" "12\xA1" "4\xA2" "6789z"},
         slots_of({{7, "12\xA1" "4\xA2" "6789"}}), "{7}z|"},
        {"control bytes show as glyphs",
         {std::string("\t\x01\x0A\x1B\x7F\x00.", 7)}, {},
         "{15}\xE2\x97\x8B\xE2\x98\xBA\xE2\x97\x99\xE2\x86\x90\xE2\x8C\x82 .|"},
        {"bytes next to plain ASCII, anywhere in eight",
         {"abcdefg\x7F" "abcdef\x1F" "abcde\x80" "~ !\x20\x7E"}, {},
         "{15}abcdefg\xE2\x8C\x82" "abcdef\xE2\x96\xBC" "abcde\xC3\x87~ ! ~|"},
        {"code page 437 letters and blocks", {"f\x81r \xE1\xDB\xDC"}, {},
         "{15}f\xC3\xBCr \xC3\x9F\xE2\x96\x88\xE2\x96\x84|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(c.lines, c.slots, palette), expand(c.expected, escapes)) << c.what;
    }
}

TEST(AnsiRendition, LinesAreNeitherCutNorWrapped) {
    const FilePalette palette;
    const AttributeEscapes escapes = attribute_escapes(palette);
    const std::string plain(1006, 'x');
    // The literal is split after \xA1 because the 'a' behind it is a hex digit and would be read
    // as part of the escape. Each of the 300 bytes 0xDB becomes a three-byte glyph, 900 bytes in
    // all.
    const std::string coded = "\xA1" "a" + std::string(300, '\xDB') + "\xA1" "1" + "end";
    std::string blocks;
    for (int i = 0; i < 300; ++i) blocks += "\xE2\x96\x88";
    EXPECT_EQ(render({plain, coded}, {}, palette),
              expand("{15}" + plain + "|{10}" + blocks + "{1}end|", escapes));
}

TEST(AnsiRendition, AttributesOfOneColourNeedNoEscape) {
    FilePalette palette;
    // Attribute 1 now shows the same white as 15. The line goes from 15 to 1 and back to 15, yet
    // only the first escape is due, because escapes follow a change of the colour shown and not of
    // the attribute.
    palette.program(1, 63, 63, 63);
    const AttributeEscapes escapes = attribute_escapes(palette);
    EXPECT_EQ(render({"a\xA2" "255255255b\xA1" "fc"}, slots_of({{1, "255255255"}}), palette),
              expand("{15}abc|", escapes));
}

// The rendition of one line as the grammar reads it, byte by byte: the glyph of every
// visible byte after the escape of its colour wherever the colour shown changes.
std::string rendered_by_the_grammar(std::string_view line, int& colour, const SlotTable& slots,
                                    const AttributeEscapes& escapes) {
    // Kept apart because `colour` changes during the scan and, being a reference, hands the line's
    // last colour to the next call.
    const int opening = colour;
    std::optional<std::uint32_t> shown;
    std::string out;
    scan_codes(
        line,
        [&](std::string_view text) {
            for (const char byte : text) {
                const ColourEscape& escape = escapes[static_cast<std::size_t>(colour)];
                // An empty `shown` differs from any colour, so the first glyph of a line gets its
                // escape even when the colour was carried over.
                if (shown != escape.rgb) out += escape.text();
                shown = escape.rgb;
                out += console::cp437_glyph_utf8(static_cast<std::uint8_t>(byte));
            }
        },
        [&](const ColourCode& code) { colour = selected_attribute(code, slots).value_or(colour); });
    // Reached with no glyph written, as for an empty line or one of codes alone: the escape is
    // that of the opening colour, although the codes may have moved `colour` on.
    if (!shown) out += escapes[static_cast<std::size_t>(opening)].text();
    return out + "\x1b[0m\n";
}

// Lines of random bytes, markers and digits among them, from empty to a few blocks long.
std::vector<std::string> random_lines(std::size_t count) {
    const std::string_view often = "\xA1\xA2" "0123456789aBcF x\x81\xDB\x01\x7F";
    // The fixed seed makes the same lines on each run, so a reported line number can be looked up
    // again. Lengths run from 0 to 199 bytes, and about half of the bytes come from `often`, which
    // keeps codes frequent.
    std::mt19937 random(26);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line(random() % 200, ' ');
        for (char& byte : line) {
            byte = random() % 2 ? often[random() % often.size()] : static_cast<char>(random());
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(AnsiRendition, AsTheGrammarReadsEveryLine) {
    FilePalette palette;
    palette.program(9, 63, 63, 63);  // shows as 15 does
    const AttributeEscapes escapes = attribute_escapes(palette);
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    // Definitions take nine bytes unless the line ends first, so "1" and "12345678" can be matched
    // only by a definition cut short at a line end, while "255128000" needs all nine.
    const SlotTable slots = slots_of({{1, "255128000"}, {2, "1"}, {3, "12345678"}, {4, "!"}});
    const std::vector<std::string> texts = random_lines(3000);
    const LineStore lines = LineStore::from_lines(texts);
    // Lines read in place, past their ends, and lines copied first.
    for (const std::string_view readable : {lines.arena(), std::string_view()}) {
        // The rendition carries its colour from line to line, so it and `colour` start afresh
        // together for each way of reading; a line skipped on one side would put the two out of
        // step.
        AnsiRendition rendition(slots, AnsiStyle(escapes, glyphs), readable);
        int colour = first_colour;
        std::vector<char> room;
        for (LineNumber i = 1; i <= lines.count(); ++i) {
            const std::string_view line = lines.line(i);
            const std::string expected = rendered_by_the_grammar(line, colour, slots, escapes);
            // render_line receives a bare pointer and no size, so the room has to be at least
            // bound(line.size()) bytes before the call.
            room.resize(AnsiRendition::bound(line.size()));
            const char* const end = rendition.render_line(i, line, room.data(), lines.is_marked(i));
            ASSERT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())),
                      expected)
                << "line " << i << (readable.empty() ? ", copied" : ", in place");
        }
    }
}

// `line` rendered alone in `style`, into exactly the room promised, read where `readable`
// says: in place with exactly a block after it, at the very end of what may be read (and
// so copied), or with nothing said.
enum class Readable { block_after, line_alone, none };
template <class Style>
std::string render_alone(const Style& style, const std::string& line, Readable readable,
                         bool coded) {
    // Bytes after the line that would show if they were taken for its own.
    const std::string after = std::string(block_size / 2, '\xA1') + std::string(block_size / 2, '\x81');
    // An allocation of exactly this size ends with the block, so a read beyond it can be caught by
    // a memory checker. The same holds for `room` below, which is just as long as bound promises.
    const auto bytes = std::make_unique<char[]>(line.size() + after.size());
    std::memcpy(bytes.get(), line.data(), line.size());
    std::memcpy(bytes.get() + line.size(), after.data(), after.size());
    const std::string_view in_place(bytes.get(), line.size());
    // Only block_after allows reading beyond the line. With line_alone the permitted bytes end
    // where the line ends, though the bytes of `after` still follow in memory and would show as
    // extra glyphs if read as text.
    const std::string_view readable_bytes =
        readable == Readable::block_after ? std::string_view(bytes.get(), line.size() + after.size())
        : readable == Readable::line_alone ? in_place
                                           : std::string_view();
    const SlotTable slots;
    ColourRendition<Style> rendition(slots, style, readable_bytes);
    const auto room = std::make_unique<char[]>(ColourRendition<Style>::bound(line.size()));
    const std::string_view written(room.get(), static_cast<std::size_t>(
                                                   rendition.render_line(1, in_place, room.get(), coded) - room.get()));
    return std::string(written);
}

// Lines without codes take a walk of their own: the same glyphs at the edges of the blocks
// the lines are looked at in, wherever the bytes after them lie.
TEST(ColourRendition, LinesWithoutCodesAtTheEdgesOfBlocks) {
    const FilePalette palette;
    const AttributeEscapes escapes = attribute_escapes(palette);
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    std::string many_glyphs;
    for (int i = 0; i < 40; ++i) many_glyphs += i % 3 ? "\x81" : "a";
    std::string every_kind;
    // Odd positions take i % 0xA0, which stays at or below 0x9F and so can't produce the markers
    // 0xA1 and 0xA2; the line is later passed as one without codes. Even positions take letters.
    for (int i = 0; i < 1006; ++i) every_kind += static_cast<char>(i % 2 ? i % 0xA0 : 'a' + i % 26);
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"one byte", "x"},
        {"one glyph", "\xE1"},
        {"a block exactly", std::string(64, 'a')},
        {"two blocks exactly", std::string(128, 'b')},
        {"a glyph at a block's last byte, more after", std::string(63, 'a') + "\xE1" "bc"},
        {"a glyph at a block's last byte, the line's last", std::string(63, 'a') + "\xE1"},
        {"a glyph at the second block's first byte", std::string(64, 'a') + "\xE1" "z"},
        {"glyphs across a block's end", std::string(60, 'a') + std::string(8, '\xDB') + "z"},
        {"glyphs, and no byte else", std::string(130, '\xC4')},
        {"more glyphs in a block than most", many_glyphs},
        {"a long run after a glyph", "\x81" + std::string(200, 'r') + "\x81"},
        {"every kind of byte, as long as a line may be", every_kind},
    };
    for (const auto& c : cases) {
        int colour = first_colour;
        const std::string expected = rendered_by_the_grammar(c.line, colour, {}, escapes);
        for (const Readable readable : {Readable::block_after, Readable::line_alone, Readable::none}) {
            const auto where = [&] {
                return std::string(c.what) + (readable == Readable::block_after  ? ", in place"
                                              : readable == Readable::line_alone ? ", at the end"
                                                                                 : ", copied");
            };
            EXPECT_EQ(render_alone(AnsiStyle(escapes, glyphs), c.line, readable, false), expected)
                << where();
            // Plain and HTML output are not compared with the grammar here. Instead the walk for
            // lines without codes (false) is compared with the one that allows for codes (true),
            // and both have to agree on the same line.
            EXPECT_EQ(render_alone(PlainStyle(glyphs), c.line, readable, false),
                      render_alone(PlainStyle(glyphs), c.line, readable, true))
                << where();
            const HtmlStyle page(attribute_colours(palette), glyphs);
            EXPECT_EQ(render_alone(page, c.line, readable, false),
                      render_alone(page, c.line, readable, true))
                << where();
        }
    }
}

// Lines of every kind, so that a file of many of them crosses several output pieces.
std::vector<std::string> mixed_lines(std::size_t count) {
    const std::vector<std::string> kinds = {
        "plain ascii text of some length, plain ascii text of some length",
        "\xA1" "c" "colour\tcode \xA2" "255128000" "defined \x81\xDB\x01",
        "",
        "\xA1",
    };
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(kinds[i % kinds.size()]);
    return lines;
}

// Every byte but the markers, starting at `first`.
std::string every_glyph(int first) {
    std::string bytes;
    // Goes once round the 256 byte values and leaves out two, 254 bytes in all. With `first` 250
    // the order is 0xFA to 0xFF, then 0x00 to 0xF9.
    for (int b = first; b < first + 256; ++b) {
        const char byte = static_cast<char>(b % 256);
        if (byte != attribute_marker && byte != definition_marker) bytes += byte;
    }
    return bytes;
}

// A file whose colour carries far: a code only every few thousand lines, definitions
// without a slot (which leave the colour as it is) between them and lines of nothing else;
// now and then a line of every glyph.
std::vector<std::string> sparsely_coded_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        // The order of these steps matters, as later ones act on the line the earlier ones made.
        // The replacement comes last: index 11999 meets both i % 3000 == 2999 and i % 4000 ==
        // 3999, and ends as the slotless definition alone.
        std::string line = i % 500 == 250 ? every_glyph(i)
                                          : "Zeile " + std::to_string(i) + " gr\x81n \xDB\xC4 usw.";
        if (i % 3000 == 1500) line += "\xA1" + std::string(1, "0123456789abcdef"[i / 3000]);
        if (i % 3000 == 2999) line.insert(3, "\xA2" "255128000");
        if (i % 700 == 0) line += "\xA2" "000000001";
        if (i % 4000 == 3999) line = "\xA2" "000000002";
        lines.push_back(line);
    }
    return lines;
}

// One rendition carried from each line to the next, with no ranges and no file around the
// lines to read past them.
std::string render_line_by_line(const LineStore& lines, const SlotTable& slots,
                                const AttributeEscapes& escapes) {
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    // Built without the argument that names readable bytes, and used for one line after the other,
    // so its colour runs through the whole file with no cut. That makes it the reference for the
    // range tests.
    AnsiRendition rendition(slots, AnsiStyle(escapes, glyphs));
    std::string out;
    std::vector<char> buffer;
    for (LineNumber i = 1; i <= lines.count(); ++i) {
        const std::string_view line = lines.line(i);
        buffer.resize(AnsiRendition::bound(line.size()));
        const char* const end = rendition.render_line(line, buffer.data());
        out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    }
    return out;
}

struct SunkRendition {
    std::string text;
    bool finished = false;
    std::size_t pieces = 0;  // handed to the sink
};

class RenditionRanges : public testing::Test {
protected:
    // Renders in `layout` into a sink that wants `pieces_wanted` pieces.
    SunkRendition render(const LineStore& lines, RenditionLayout layout,
                         std::size_t pieces_wanted = SIZE_MAX) {
        // The sink changes `sunk` without a lock, so it depends on render_in_ranges handing over
        // one piece at a time, whatever the layout.
        SunkRendition sunk;
        sunk.finished = render_in_ranges(lines, slots_, AnsiStyle(escapes_, glyphs_),
                                          [&](std::string_view piece) {
                                              sunk.text += piece;
                                              // Counts the piece before comparing: with 5 wanted,
                                              // the fifth call takes its text and returns false,
                                              // so `pieces` ends at 5. With SIZE_MAX the sink goes
                                              // on taking.
                                              return ++sunk.pieces < pieces_wanted;
                                          },
                                          layout);
        return sunk;
    }

    // Members are initialised in the order they are declared: escapes_ reads palette_, and
    // expected_ reads lines_, slots_ and escapes_, so it has to stay last.
    FilePalette palette_;
    AttributeEscapes escapes_ = attribute_escapes(palette_);
    const charset::GlyphTable& glyphs_ = charset::cp437_glyphs();
    SlotTable slots_ = slots_of({{1, "255128000"}, {4, "!"}});
    LineStore lines_ = LineStore::from_lines(sparsely_coded_lines());
    std::string expected_ = render_line_by_line(lines_, slots_, escapes_);
};

TEST_F(RenditionRanges, AnyLayoutRendersAsOneRenditionLineByLine) {
    // Each pair is the number of pieces and the range size in bytes. The sizes run from 64, which
    // is a few of these lines, to 1,000,000, which is more than all of them hold together.
    const RenditionLayout layouts[] = {
        {1, 4096}, {4, 4096}, {15, 4096}, {4, 64}, {3, 1000000}, {1, 1000000},
    };
    for (const RenditionLayout layout : layouts) {
        const SunkRendition sunk = render(lines_, layout);
        EXPECT_TRUE(sunk.finished);
        EXPECT_TRUE(sunk.text == expected_)
            << layout.pieces << " pieces, ranges of " << layout.range_bytes;
    }
    // Three bytes for each: more than a range's room, which grows.
    const LineStore blocks =
        LineStore::from_lines(std::vector<std::string>(2000, std::string(100, '\xDB')));
    EXPECT_TRUE(render(blocks, {4, 65536}).text == render_line_by_line(blocks, slots_, escapes_));

    const SunkRendition none = render(LineStore::from_lines({}), {4, 64});
    EXPECT_TRUE(none.finished);
    EXPECT_EQ(none.pieces, 0u);
    EXPECT_EQ(render(LineStore::from_lines({"", "", ""}), {4, 1}).text,
              expand("{15}|{15}|{15}|", escapes_));
}

TEST_F(RenditionRanges, ASinkThatStopsGetsNoMoreAndItsShareInOrder) {
    const SunkRendition sunk = render(lines_, {8, 4096}, 5);
    EXPECT_FALSE(sunk.finished);
    EXPECT_EQ(sunk.pieces, 5u);
    EXPECT_LT(sunk.text.size(), expected_.size());
    EXPECT_TRUE(expected_.starts_with(sunk.text));
}

// Where the filter renders on one thread, it walks lines whose bytes were only checked.
TEST_F(RenditionRanges, WalkedLinesRenderAsIndexedOnes) {
    std::string bytes;
    for (std::string line : sparsely_coded_lines()) {
        // end_of_data ends a file when it is loaded, and the lines made by every_glyph contain
        // each byte but the markers. It has to go, or loading would stop at the first such line.
        std::erase(line, end_of_data);
        bytes += line + "\r\n";
    }
    bytes += "a last line without its end \xA1" "1";
    LineStore indexed;
    LineStore walked;
    SlotTable slots;
    ASSERT_TRUE(load_bytes(bytes, "t.txt", indexed, slots));
    ASSERT_TRUE(load_bytes(bytes, "t.txt", walked, slots, 1, 0, {[](std::size_t) { return true; }}));
    // Without this the test could compare two stores of the same kind and prove nothing about the
    // walked one.
    ASSERT_TRUE(walked.only_checked());
    const std::string expected = render(indexed, {4, 4096}).text;
    for (const RenditionLayout layout : {RenditionLayout{1, 4096}, {1, 1}, {4, 1000000}}) {
        const SunkRendition sunk = render(walked, layout);
        EXPECT_TRUE(sunk.finished);
        EXPECT_TRUE(sunk.text == expected) << "ranges of " << layout.range_bytes;
    }
    const SunkRendition stopped = render(walked, {1, 4096}, 5);
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(stopped.pieces, 5u);
    EXPECT_TRUE(expected.starts_with(stopped.text));
}

TEST_F(RenditionRanges, ASinkThatFailsEndsEveryPiece) {
    std::size_t pieces = 0;
    const auto failing = [&](std::string_view) {
        // Throws on the third piece. The count checked afterwards shows that no piece was offered
        // after the exception, which has to reach the caller of render_in_ranges.
        if (++pieces == 3) throw std::runtime_error("sink");
        return true;
    };
    EXPECT_THROW(render_in_ranges(lines_, slots_, AnsiStyle(escapes_, glyphs_), failing, {8, 4096}),
                 std::runtime_error);
    EXPECT_EQ(pieces, 3u);
}

class RenditionOutput : public testing::Test {
protected:
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. When
    // it is ignored, the write fails with EPIPE instead and can be reported as a result.
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
    FilePalette palette_;
    AttributeEscapes escapes_ = attribute_escapes(palette_);
    const charset::GlyphTable& glyphs_ = charset::cp437_glyphs();
    SlotTable slots_ = slots_of({{1, "255128000"}});
};

TEST_F(RenditionOutput, ReachesTheDescriptorWholeAcrossPieces) {
    const auto lines = mixed_lines(200000);
    // mkstemp writes the chosen name over the X's, so the path has to be a writable array and not
    // a string literal.
    char path[] = "/tmp/ctview-rendition-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const OutputResult result =
        write_rendition(LineStore::from_lines(lines), slots_, palette_, glyphs_, fd);
    close(fd);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);

    EXPECT_EQ(result.end, OutputResult::End::complete);
    EXPECT_GT(written.size(), std::size_t{8} << 20);
    EXPECT_EQ(written, render(lines, slots_, palette_));
}

TEST_F(RenditionOutput, TheLongestLineTheStoreHoldsFitsTheBuffer) {
    const std::vector<std::string> lines = {"x", std::string(longest_indexed_line, '\xDB'), "y"};
    // Ranges far smaller than its rendition, whose output must grow for it.
    std::string rendered;
    ASSERT_TRUE(render_in_ranges(LineStore::from_lines(lines), slots_, AnsiStyle(escapes_, glyphs_),
                                 [&](std::string_view piece) {
                                     rendered += piece;
                                     return true;
                                 },
                                 {1, 4096}));
    // All three lines open in white and close with five bytes, the reset and the newline. To that
    // come three bytes for each 0xDB of the long line and the two letters x and y.
    EXPECT_EQ(rendered.size(), 3 * (escapes_[15].length + 5) + longest_indexed_line * 3 + 2);
    EXPECT_EQ(rendered.substr(rendered.size() - 6), "y\x1b[0m\n");
}

TEST_F(RenditionOutput, AClosedPipeIsAQuietEnd) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // Closed before the rendition starts, so even the first write finds no reader and the outcome
    // doesn't depend on timing.
    close(pipe_ends[0]);
    const OutputResult result =
        write_rendition(LineStore::from_lines(mixed_lines(10)), slots_, palette_, glyphs_,
                        pipe_ends[1]);
    close(pipe_ends[1]);
    EXPECT_EQ(result.end, OutputResult::End::reader_gone);
}

TEST_F(RenditionOutput, AFullDiskIsAFailure) {
    // /dev/full opens normally but answers writes with ENOSPC, which gives a full disk without
    // filling one. Systems without it skip the test.
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    const OutputResult result =
        write_rendition(LineStore::from_lines(mixed_lines(10)), slots_, palette_, glyphs_, fd);
    close(fd);
    EXPECT_EQ(result.end, OutputResult::End::failed);
    EXPECT_EQ(result.error, ENOSPC);
}

// run_filter on real files: start-up as in the viewer, then the rendition.
class Filter : public testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/ctview-filter-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
        return (root_ / name).string();
    }
    // Runs the filter into a file and returns what it wrote.
    std::string run(const std::string& tail, int& status) {
        const std::string out_path = (root_ / "out.ans").string();
        const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        status = end_of_run(run_filter(tail, console_, fd), console_);
        close(fd);
        std::ifstream in(out_path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    std::filesystem::path root_;
    console::ModelConsole console_;
};

TEST_F(Filter, ShowsTheFileInTheColoursItDefines) {
    const std::string name =
        write_file("brief.txt", "Hallo\r\n\xA1" "c" "rot \xA2" "255128000orange\r\nweiter\x1A" "junk");
    // Taken before the run, because the file's colour has to appear only in the output and leave
    // the console's palette as it was.
    const console::VideoPalette before = console_.palette();
    int status = -1;
    // Cuts off ".txt", so the run also has to find the file from its bare name.
    const std::string out = run(name.substr(0, name.size() - 4), status);

    EXPECT_EQ(status, exit_viewed);
    // The defined green 128 comes out as 130: in six bits it is 32, and 32 scales back to 130. The
    // colour then carries to the next line, where 0x1A ends the data and "junk" is left out.
    EXPECT_EQ(out,
              "\x1b[38;2;255;255;255mHallo\x1b[0m\n"
              "\x1b[38;2;255;85;85mrot \x1b[38;2;255;130;0morange\x1b[0m\n"
              "\x1b[38;2;255;130;0mweiter\x1b[0m\n");
    for (int a = 0; a < attribute_count; ++a) {
        EXPECT_EQ(console_.palette().colour_of(a), before.colour_of(a)) << "untouched " << a;
    }
}

// No key is awaited: the message stands as a warning line among the diagnostics.
TEST_F(Filter, TooManyColoursWarnedOfNotAwaited) {
    // The codes use attributes 1 to F, which leaves the definition no free slot. The colour of the
    // last code, F, therefore stays in force, so x and y share one white run.
    std::string text = "\xA1" "1" "\xA1" "2" "\xA1" "3" "\xA1" "4" "\xA1" "5" "\xA1" "6" "\xA1" "7"
                       "\xA1" "8" "\xA1" "9" "\xA1" "A" "\xA1" "B" "\xA1" "C" "\xA1" "D" "\xA1" "E"
                       "\xA1" "F" "x\xA2" "001002003y\r\n";
    const std::string name = write_file("voll.txt", text);
    int status = -1;
    const std::string out = run(name, status);

    EXPECT_EQ(status, exit_viewed);
    EXPECT_EQ(console_.keys_waited(), 0u);
    EXPECT_EQ(console_.screen().cell(1, 1).glyph, 'D');  // "Dieser Text kann nicht ..."
    EXPECT_EQ(console_.screen().cell(2, 1).glyph, ' ');
    EXPECT_EQ(out, "\x1b[38;2;255;255;255mxy\x1b[0m\n");
}

TEST_F(Filter, StartUpFailuresAsInTheViewer) {
    int status = -1;
    EXPECT_EQ(run((root_ / "nosuch").string(), status), "");
    EXPECT_EQ(status, exit_usage);
    EXPECT_EQ(console_.screen().cell(1, 4).glyph, 'p');  // "\xDC\xDC parlo0 ..."

    write_file("lang.txt", std::string(1007, 'x'));
    // The long-line report is expected in row 1, where the first run left its usage text, so the
    // second run gets an empty console.
    console::ModelConsole fresh;
    console_ = fresh;
    EXPECT_EQ(run((root_ / "lang").string(), status), "");
    EXPECT_EQ(status, exit_error_stop);
    EXPECT_EQ(console_.screen().cell(1, 1).glyph, 'E');  // "Error 15 ..."
}

TEST_F(Filter, AFailedWriteEndsWithAnErrorReport) {
    const std::string name = write_file("brief.txt", "Hallo\r\n");
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    const int status = end_of_run(run_filter(name, console_, fd), console_);
    close(fd);
    EXPECT_EQ(status, exit_error_stop);
    std::string row;
    for (int c = 1; c <= 8; ++c) row += static_cast<char>(console_.screen().cell(1, c).glyph);
    EXPECT_EQ(row, "Error 61");
}

}  // namespace
}  // namespace viewer
