/*
 * Checks the HTML rendition from single lines up to a page written by run_html. Lines pass through
 * render_in_ranges with an HtmlStyle, which puts each run of one colour in a span with a class,
 * block glyphs in a span inside it, and HTML's own characters as entities. render_html adds the
 * document around them, with a title and one style rule per colour in use. The last tests run the
 * whole export on files, a named pipe and a full device, and check the page, the exit status or
 * the report on a model console.
 */
#include "viewer/render/html_rendition.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "console/model_console.h"
#include "viewer/export_modes.h"
#include "viewer/startup.h"

namespace viewer {
namespace {

SlotTable slots_of(std::initializer_list<std::pair<int, std::string>> entries) {
    SlotTable slots;
    for (const auto& [attribute, text] : entries) slots.entry(attribute) = text;
    return slots;
}

AttributeColours standard_colours() { return attribute_colours(FilePalette{}); }

// The lines alone, without the document around them.
std::string render_lines(const std::vector<std::string>& lines, const SlotTable& slots,
                         const AttributeColours& colours, RenditionLayout layout = {1, 4096}) {
    std::string out;
    const bool finished = render_in_ranges(LineStore::from_lines(lines), slots, HtmlStyle(colours, charset::cp437_glyphs()),
                                            [&](std::string_view piece) {
                                                out += piece;
                                                return true;
                                            },
                                            layout);
    EXPECT_TRUE(finished);
    return out;
}

TEST(HtmlRendition, RunsOfColourAndEscapedGlyphs) {
    const AttributeColours colours = standard_colours();
    // A span opens only at the first visible byte of a run, so empty lines and lines of codes
    // alone give just a newline, and codes in a row leave no empty spans. Spans are closed at each
    // line end and opened again on the next line that has text, where the colour carries on.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        SlotTable slots;
        std::string expected;
    } cases[] = {
        {"plain text starts in colour 15", {"Hallo"}, {}, "<span class=c15>Hallo</span>\n"},
        {"an empty line and a line of codes hold no run", {"", "\xA1" "4\xA1" "5"}, {}, "\n\n"},
        {"colour carries over lines, plain and coded",
         {"a\xA1" "9b", "plain", "", "\xA1" "2c"}, {},
         "<span class=c15>a</span><span class=c9>b</span>\n<span class=c9>plain</span>\n\n"
         "<span class=c2>c</span>\n"},
        {"codes in a row make one run", {"a\xA1" "1\xA1" "4\xA1" "2b"}, {},
         "<span class=c15>a</span><span class=c2>b</span>\n"},
        {"a definition with a slot", {"a\xA2" "255128000b"}, slots_of({{1, "255128000"}}),
         "<span class=c15>a</span><span class=c1>b</span>\n"},
        {"a script shows as text",
         {"<script>alert('x\"y')</script> & more"}, {},
         "<span class=c15>&lt;script&gt;alert(&#39;x&quot;y&#39;)&lt;/script&gt; &amp; more"
         "</span>\n"},
        {"bytes HTML reads next to codes", {"<\xA1" "c>&"}, {},
         "<span class=c15>&lt;</span><span class=c12>&gt;&amp;</span>\n"},
        {"control bytes and code page 437 show as glyphs",
         {std::string("\x00\x0A\x1B\x7F\x81\xDB", 6)}, {},
         "<span class=c15> \xE2\x97\x99\xE2\x86\x90\xE2\x8C\x82\xC3\xBC<span class=j>\xE2\x96\x88"
         "</span></span>\n"},
        {"a run of full blocks is a span of its own, ended by any other glyph",
         {"a\xDB\xDB\xDB" "b\xDB\xB1\xDB<"}, {},
         "<span class=c15>a<span class=j>\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88</span>b"
         "<span class=j>\xE2\x96\x88</span>\xE2\x96\x92<span class=j>\xE2\x96\x88</span>&lt;</span>\n"},
        {"a code or a line end ends a run of blocks", {"\xDB\xA1" "c\xDB", "\xDB"}, {},
         "<span class=c15><span class=j>\xE2\x96\x88</span></span><span class=c12><span class=j>"
         "\xE2\x96\x88</span></span>\n<span class=c12><span class=j>\xE2\x96\x88</span></span>\n"},
        {"upper and lower half blocks make runs of their own kinds",
         {"\xDF\xDF\xDB\xDC" "a\xDC"}, {},
         "<span class=c15><span class=jt>\xE2\x96\x80\xE2\x96\x80</span><span class=j>"
         "\xE2\x96\x88</span><span class=jb>\xE2\x96\x84</span>a<span class=jb>\xE2\x96\x84"
         "</span></span>\n"},
        {"a run longer than the 64 bytes looked at at a time is one span",
         {std::string(150, '\xDB') + "x"}, {},
         "<span class=c15><span class=j>" + [] {
             // 150 bytes reach over more than two blocks of 64, and the span may neither close nor
             // reopen at 64 or 128.
             std::string blocks;
             for (int i = 0; i < 150; ++i) blocks += "\xE2\x96\x88";
             return blocks;
         }() + "</span>x</span>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render_lines(c.lines, c.slots, colours), c.expected) << c.what;
    }
}

// Lines as long as lines can be, of the patterns that take the most room, each into
// exactly the room promised for it (the sanitized build sees a byte written past it).
TEST(HtmlRendition, TheLongestLinesFitTheRoomPromised) {
    using Rendition = ColourRendition<HtmlStyle>;
    const SlotTable slots = slots_of({{1, "255128000"}});
    // The patterns make spans or entities come as densely as they can: "\xDB<", for example, pairs
    // a block in its own span with a character that becomes a four-byte entity. The literals are
    // split where the next character is a hex digit.
    for (const std::string pattern : {"\xDB" "a", "\xDB\xDF", "\xDC\xDF\xA1" "c", "\xA1" "c\xDB", "\xDB<",
                                      "\xDB\xA2" "255128000", "\xDB\xA2" "1", "&\xDB\x01"}) {
        std::string line;
        while (line.size() + pattern.size() <= longest_line) line += pattern;
        Rendition rendition(slots, HtmlStyle(standard_colours(), charset::cp437_glyphs()));
        std::vector<char> room(Rendition::bound(line.size()));
        const char* const end = rendition.render_line(1, line, room.data());
        EXPECT_LE(end - room.data(), static_cast<std::ptrdiff_t>(room.size())) << pattern;
    }
}

TEST(HtmlRendition, AttributesOfOneColourShareAClass) {
    AttributeColours colours = standard_colours();
    // Attribute 9 now shows as 3 does. The step from 3 to 9 leaves one span open, and 9 is named
    // by the class of 3.
    colours[9] = colours[3];
    const std::string rendered = render_lines({"\xA1" "3a\xA1" "9b\xA1" "1c"}, {}, colours);
    EXPECT_EQ(rendered, "<span class=c3>ab</span><span class=c1>c</span>\n");
    EXPECT_EQ(HtmlStyle(colours, charset::cp437_glyphs()).class_of(9), "c3");
}

// Every 25 lines a printed page of its own, however the file is cut into ranges.
TEST(HtmlRendition, PrintedPagesOfTwentyFiveLinesInAnyLayout) {
    const AttributeColours colours = standard_colours();
    std::vector<std::string> lines;
    for (int i = 1; i <= 2000; ++i) {
        const std::string text = "line&" + std::to_string(i);
        lines.push_back(i % 7 == 0 ? "\xA1" + std::to_string(i % 10) + text : text);
    }
    const std::string whole = render_lines(lines, {}, colours);
    for (const RenditionLayout layout : {RenditionLayout{4, 64}, RenditionLayout{3, 1000}}) {
        EXPECT_TRUE(render_lines(lines, {}, colours, layout) == whole) << layout.pieces;
    }
    const std::string page_break = "</span><span class=pg>";
    std::size_t breaks = 0;
    for (auto at = whole.find(page_break); at != std::string::npos;
         at = whole.find(page_break, at + 1)) {
        ++breaks;
        const auto line_start = whole.find("line&amp;", at);
        // Skips the nine characters of the escaped "line&" and reads up to four more; std::stoi
        // stops at the first that isn't a digit, so 26 followed by a tag gives 26. The first line
        // of a page leaves remainder 0: (26 - 1) % 25.
        EXPECT_EQ((std::stoi(whole.substr(line_start + 9, 4)) - 1) % 25, 0);
    }
    // 2000 lines make 80 pages, and a break stands between two pages, not after the last: 79.
    // Hence 25 lines have none and 26 do.
    EXPECT_EQ(breaks, 79u);
    EXPECT_EQ(render_lines(std::vector<std::string>(25, "x"), {}, colours).find(page_break),
              std::string::npos);
    EXPECT_NE(render_lines(std::vector<std::string>(26, "x"), {}, colours).find(page_break),
              std::string::npos);
}

TEST(HtmlDocument, StandsAloneWithAClassPerColourInUse) {
    FilePalette palette;
    // Shown as #ff8200 further down: 63 scales to 255 (ff) and 32 to 130 (82).
    palette.program(1, 63, 32, 0);
    const SlotTable slots = slots_of({{1, "255128000"}, {12, "!"}});
    const LineStore lines = LineStore::from_lines(
        {"\xA1" "c<b>", "\xA2" "255128000x\xA2" "000000001", "\xA1" "C"});
    const std::bitset<attribute_count> in_use = colours_in_use(lines, slots);
    // 15 is counted because lines start in it, though no visible byte here uses it; 12 comes from
    // the codes c and C, and 1 from the definition in its slot. "000000001" has no slot, and slot
    // 12 filled with "!" adds nothing by itself.
    EXPECT_EQ(in_use, std::bitset<attribute_count>((1u << 15) | (1u << 12) | (1u << 1)));

    std::string page;
    ASSERT_TRUE(render_html("<b>\x81.txt", lines, slots, palette, charset::cp437_glyphs(),
                            [&](std::string_view piece) {
        page += piece;
        return true;
    }));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    // The name isn't valid UTF-8, as 0x81 can't begin a character, so it is read as code page 437,
    // where 0x81 is ü. The name further down is valid and stays as it is.
    EXPECT_NE(page.find("<title>&lt;b&gt;\xC3\xBC.txt</title>"), std::string::npos);
    // A name in UTF-8, as the system writes it, keeps its characters.
    std::string named;
    ASSERT_TRUE(render_html("\xC3\x9C" "bersicht.txt", lines, slots, palette,
                            charset::cp437_glyphs(),
                            [&](std::string_view piece) {
                                named += piece;
                                return true;
                            }));
    EXPECT_NE(named.find("<title>\xC3\x9C" "bersicht.txt</title>"), std::string::npos);
    EXPECT_NE(page.find(".c1{color:#ff8200}\n.c12{color:#ff5555}\n.c15{color:#ffffff}\n</style>"),
              std::string::npos);
    EXPECT_EQ(page.find(".c7{"), std::string::npos);
    EXPECT_NE(page.find("<pre><span class=pg><span class=c12>&lt;b&gt;</span>\n"
                        "<span class=c1>x</span>\n\n</span></pre>\n</body>\n</html>\n"),
              std::string::npos);
    // These strings would make a browser run code or fetch something from outside the page.
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
}

// A large file is read for its colours on several threads, each a range of its lines: a
// code is found wherever it stands.
TEST(HtmlDocument, TheColoursInUseOfALargeFile) {
    // 60,000 lines of 70 bytes are 4.2 million bytes. The codes stand near the start, past the
    // middle and in the last line, so they lie far apart however the lines are divided.
    std::vector<std::string> text(60000, std::string(70, 'w'));
    text[123] += "\xA2" "255128000";
    text[31000] += "\xA2" "000000009";  // no slot: no colour
    text.back() += "\xA1" "3";
    const SlotTable slots = slots_of({{1, "255128000"}});
    const std::bitset<attribute_count> in_use = colours_in_use(LineStore::from_lines(text), slots);
    EXPECT_EQ(in_use, std::bitset<attribute_count>((1u << 15) | (1u << 3) | (1u << 1)));
}

TEST(HtmlDocument, StopsWhenTheSinkDoes) {
    const LineStore lines = LineStore::from_lines({"a", "b"});
    std::size_t pieces = 0;
    // The refused piece is counted, since the sink has already run: one call, then nothing more,
    // and the false is passed on.
    EXPECT_FALSE(render_html("x", lines, {}, FilePalette{}, charset::cp437_glyphs(),
                             [&](std::string_view) {
        ++pieces;
        return false;
    }));
    EXPECT_EQ(pieces, 1u);
}

// run_html on real files: start-up as in the viewer, then the page.
class HtmlMode : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern is a writable array. Each test gets
        // its own folder, which TearDown removes with its files.
        char pattern[] = "/tmp/ctview-html-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string run(const std::string& tail) {
        const std::string out = (root_ / "out.html").string();
        // run_html writes to the descriptor itself, so nothing is held in the stream's buffer; the
        // stream serves to create the file and close it.
        std::FILE* file = std::fopen(out.c_str(), "wb");
        status_ = end_of_run(run_html(tail, console_, fileno(file)), console_);
        std::fclose(file);
        std::ifstream in(out, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    std::filesystem::path root_;
    console::ModelConsole console_;
    int status_ = -1;
};

TEST_F(HtmlMode, TheFileInTheColoursItDefines) {
    const auto name = root_ / "brief.txt";
    std::ofstream(name, std::ios::binary) << "\xA2" "255128000Hallo\r\n\xA1" "cWelt\r\n";
    const std::string page = run((root_ / "brief").string());
    EXPECT_EQ(status_, 0);
    EXPECT_NE(page.find("<title>brief.txt</title>"), std::string::npos);
    EXPECT_NE(page.find(".c1{color:#ff8200}"), std::string::npos);
    EXPECT_NE(page.find("<span class=c1>Hallo</span>\n<span class=c12>Welt</span>\n"),
              std::string::npos);
}

// A named stream is titled as the status row shows it, whole: its last part says nothing.
TEST_F(HtmlMode, ANamedStreamIsTitledWithItsWholeName) {
    const std::string fifo = (root_ / "rohr").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing waits until a reader opens it, and run is that reader. The writer
    // therefore needs a thread of its own, started before run and joined after it.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "Strom\r\n"; });
    const std::string page = run(fifo);
    writer.join();
    EXPECT_EQ(status_, 0);
    EXPECT_NE(page.find("<title>" + fifo + "</title>"), std::string::npos) << page.substr(0, 200);
    EXPECT_NE(page.find("Strom"), std::string::npos);
}

TEST_F(HtmlMode, StartUpFailuresAsInTheViewer) {
    // The output file is created before run_html is called, so an empty result shows that no part
    // of a page was written.
    EXPECT_EQ(run((root_ / "fehlt").string()), "");
    EXPECT_EQ(status_, exit_usage);
    std::ofstream(root_ / "lang.txt", std::ios::binary) << std::string(1007, 'x');
    EXPECT_EQ(run((root_ / "lang").string()), "");
    EXPECT_EQ(status_, exit_error_stop);
}

TEST_F(HtmlMode, AFailedWriteEndsWithAnErrorReport) {
    std::ofstream(root_ / "kurz.txt", std::ios::binary) << "kurz\r\n";
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    status_ = end_of_run(run_html((root_ / "kurz").string(), console_, fd), console_);
    close(fd);
    EXPECT_EQ(status_, exit_error_stop);
    std::string report;
    // Twenty-seven columns, counted from 1: 8 for "Error 61", 4 for " in " and 15 for
    // "Standardausgabe".
    for (int c = 1; c <= 27; ++c) report += static_cast<char>(console_.screen().cell(1, c).glyph);
    EXPECT_EQ(report, "Error 61 in Standardausgabe");
}

}  // namespace
}  // namespace viewer
