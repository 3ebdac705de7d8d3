/*
 * Checks the way from a text file to a PNG image in three stages: screen cells to pixels, a page
 * number to the screen shown, and a whole run that writes the image file. The first two work in
 * memory on console models. The PngMode tests run in a temporary directory of their own and look
 * at the exit code, the report on the console, the image's bytes and the number of directory
 * entries, so that a leftover temporary file is noticed as well.
 */
#include "viewer/render/png_rendition.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "viewer/export_modes.h"
#include "viewer/render/page_renderer.h"
#include "viewer/startup.h"
#include "viewer/viewing_loop.h"

namespace viewer {
namespace {

// Every glyph has its eighth column set and nothing else, so the ninth column shows what
// the rule repeats.
ConsoleFont eighth_column_font() {
    ConsoleFont font;
    // The lowest bit of a glyph byte is the rightmost of its eight columns.
    for (auto& glyph : font.glyphs) glyph.fill(0x01);
    return font;
}

TEST(ScreenImage, TheNinthColumnRepeatsTheEighthForLineDrawingOnly) {
    console::TextScreen screen;
    // The codes sit on both sides of the range's edges: 0xC0 to 0xDF repeat the eighth column,
    // 0xBF and 0xE0 do not. The literal is split before the A, which would otherwise be read as
    // another hex digit of the escape.
    const std::string glyphs = "\xBF\xC0\xC4\xDB\xDF\xE0" "A";
    screen.set_attribute(console::make_attribute(15, 1));
    screen.write_text(glyphs);
    const FilePalette palette;
    const ScreenImage image = screen_image(screen, palette, eighth_column_font());
    // 80 columns of 9 pixels and 25 rows of 16.
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 400);

    const std::uint32_t ink = 0xFFFFFF;
    const std::uint32_t paper = 0x0000AA;
    const bool repeated[] = {false, true, true, true, true, false, false};
    for (std::size_t c = 0; c < glyphs.size(); ++c) {
        const int left = static_cast<int>(c) * 9;
        for (int y : {0, 15}) {
            EXPECT_EQ(image.pixel(left + 6, y), paper) << c;
            EXPECT_EQ(image.pixel(left + 7, y), ink) << c;
            EXPECT_EQ(image.pixel(left + 8, y), repeated[c] ? ink : paper) << c;
        }
    }
    // Cells never written are blanks in 7 on 0, whose glyph here is its eighth column too.
    EXPECT_EQ(image.pixel(718, 399), 0xAAAAAAu);
    EXPECT_EQ(image.pixel(719, 399), 0x000000u);
}

TEST(ScreenImage, ColoursOfTheEmulatedPalette) {
    console::TextScreen screen;
    screen.set_attribute(console::make_attribute(12, 0));
    screen.write_text("\xDB");
    FilePalette palette;
    // Palette levels run from 0 to 63 and are scaled to 0 to 255: 63 gives 0xFF, 32 gives 0x82,
    // and 1, 2, 3 give 4, 8, 12.
    palette.program(12, 63, 32, 0);
    palette.program(0, 1, 2, 3);
    ConsoleFont font;
    // Only the left four pixels are ink. Pixel 8 is therefore paper although 0xDB repeats its
    // eighth column, since that column is empty.
    font.glyphs[0xDB].fill(0xF0);
    const ScreenImage image = screen_image(screen, palette, font);
    EXPECT_EQ(image.pixel(0, 0), 0xFF8200u);
    EXPECT_EQ(image.pixel(3, 15), 0xFF8200u);
    EXPECT_EQ(image.pixel(4, 0), 0x04080Cu);
    EXPECT_EQ(image.pixel(8, 7), 0x04080Cu);
}

std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("Zeile " + std::to_string(i));
    return lines;
}

std::string row_text(const console::ModelConsole& console, int row) {
    std::string text;
    for (int c = 1; c <= console::screen_columns; ++c) {
        text += static_cast<char>(console.screen().cell(row, c).glyph);
    }
    // Trailing blanks are cut, while the blanks of columns 1 and 2 stay. On a blank row the search
    // gives npos, and adding 1 wraps it to 0, which leaves an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string shown(const LineStore& lines, long long page) {
    console::ModelConsole console;
    show_page(lines, {}, page, console);
    std::string rows;
    for (int r = 1; r <= console::screen_rows; ++r) rows += row_text(console, r) + "\n";
    return rows;
}

TEST(ShowPage, TheTopLineThatPageDownsReach) {
    const LineStore lines = LineStore::from_lines(numbered_lines(100));
    const struct {
        long long page;
        std::string first_row;
    } cases[] = {{1, "  Zeile 1"}, {2, "  Zeile 26"}, {4, "  Zeile 76"}, {5, "  Zeile 76"},
                 {1'000'000'000'000LL, "  Zeile 76"}};
    for (const auto& c : cases) {
        const std::string rows = shown(lines, c.page);
        EXPECT_EQ(rows.substr(0, rows.find('\n')), c.first_row) << c.page;
    }
    EXPECT_EQ(shown(LineStore::from_lines(numbered_lines(10)), 3).substr(0, 10), "  Zeile 1\n");
}

// Columns 1, 2, 79 and 80 keep what earlier frames wrote, and a line in the bottom row
// scrolls the screen at every frame: the page shows what pressing every key would show.
TEST(ShowPage, EarlierFramesLeaveTheirMarksAsInTheViewer) {
    std::vector<std::string> text = numbered_lines(60);
    text[1] = "\xA1" "a" + std::string(79, 'x') + "YZ";  // wraps into row 3 of page 1
    text[59] = "\xA1" "c" + std::string(100, 'w');      // scrolls from the bottom row
    const LineStore lines = LineStore::from_lines(text);
    for (const long long page : {2LL, 3LL, 40LL, 41LL}) {
        console::ModelConsole pressed;
        // Page 1 needs no key, hence one press fewer than the page number.
        for (long long i = 1; i < page; ++i) pressed.press(std::string("\0Q", 2));
        run_viewing_loop(lines, {}, pressed);
        console::ModelConsole simulated;
        show_page(lines, {}, page, simulated);
        for (int r = 1; r <= console::screen_rows; ++r) {
            EXPECT_EQ(row_text(simulated, r), row_text(pressed, r)) << page << " row " << r;
        }
    }
    const std::string second = shown(lines, 2);
    // The Y is left in column 2 from page 1; the Z after it is the first letter of "Zeile 28", now
    // in row 3.
    EXPECT_NE(second.find("YZ"), std::string::npos);
}

// Gives each test a fresh directory with three files: the text, a font of 256 glyphs of 16 bytes,
// and an old image whose content "alt" shows whether it was touched.
class PngMode : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/ctview-png-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::ofstream(root_ / "brief.txt", std::ios::binary) << "\xA1" "cHallo\r\n";
        std::ofstream(root_ / "font.bin", std::ios::binary) << std::string(4096, '\x18');
        std::ofstream(root_ / "bild.png", std::ios::binary) << "alt";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    int run(std::optional<std::string> font, const std::string& out = "bild.png") {
        const PngRequest request{(root_ / out).string(), 1, std::move(font), std::nullopt};
        // The text is named without its extension. end_of_run yields the exit code, and a
        // failure's report can afterwards be read from console_.
        return end_of_run(run_png((root_ / "brief").string(), console_, request), console_);
    }
    std::string image(const std::string& name = "bild.png") const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Counts links and pipes too, but does not look into subdirectories.
    std::size_t files() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root_),
                                                      std::filesystem::directory_iterator()));
    }
    // The report on the first rows, which a long one fills one after the other.
    std::string report() const {
        std::string text;
        // Rows are joined without a separator, so a report that runs past column 80 reads as one
        // string.
        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= console::screen_columns; ++c) {
                text += static_cast<char>(console_.screen().cell(r, c).glyph);
            }
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    std::filesystem::path root_;
    console::ModelConsole console_;
};

TEST_F(PngMode, ReplacesTheImageOnlyWhenComplete) {
    EXPECT_EQ(run((root_ / "font.bin").string()), exit_viewed);
    EXPECT_TRUE(image().starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(files(), 3u);
}

TEST_F(PngMode, AnyFailureLeavesTheImageAsItWas) {
    // Writing a C string stops at its zero byte, so the file holds only 0x36 0x04, the PSF mark.
    // That is the "2 von 4 Bytes" in the expected report.
    std::ofstream(root_ / "kaputt.psf", std::ios::binary) << "\x36\x04\x00\x10" "kurz";
    const struct {
        std::optional<std::string> font;
        std::string out;
        std::string report;
    } cases[] = {
        {(root_ / "fehlt.psf").string(), "bild.png",
         "Error 53 in Schrift " + (root_ / "fehlt.psf").string()},
        {(root_ / "kaputt.psf").string(), "bild.png",
         "Error 13 in Schrift " + (root_ / "kaputt.psf").string() +
             ": PSF-Kopf abgeschnitten (2 von 4 Bytes)"},
        {root_.string(), "bild.png", "Error 75 in Schrift " + root_.string()},
        {(root_ / "font.bin").string(), "fehlt/bild.png",
         "Error 76 in " + (root_ / "fehlt/bild.png").string()},
    };
    for (const auto& c : cases) {
        // A new console for each case, so that no cells of a longer earlier report remain behind a
        // shorter one.
        console_ = console::ModelConsole();
        EXPECT_EQ(run(c.font, c.out), exit_error_stop) << c.report;
        EXPECT_EQ(report(), c.report);
        EXPECT_EQ(image(), "alt");
        // The three files of SetUp and kaputt.psf.
        EXPECT_EQ(files(), 4u) << c.report;
    }
}

// Files may grow no further than `bytes` while it lives, so that a write fails part of
// the way through, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. A process without privileges could not raise the hard
        // limit again.
        const rlimit small{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        // The limit goes first, so that the old signal handling is never back while files are
        // still limited.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    void (*old_handler_)(int) = SIG_DFL;
};

TEST_F(PngMode, AWriteThatFailsHalfWayLeavesTheImageAsItWas) {
    {
        // The limit holds for the whole process, so the block ends it before the results are
        // checked.
        const FileSizeLimit limit(1000);
        EXPECT_EQ(run((root_ / "font.bin").string()), exit_error_stop);
    }
    EXPECT_EQ(report(), "Error 61 in " + (root_ / "bild.png").string());
    EXPECT_EQ(image(), "alt");
    EXPECT_EQ(files(), 3u);
}

TEST_F(PngMode, ALinkStaysAndItsFileIsReplaced) {
    std::filesystem::create_symlink("bild.png", root_ / "verweis.png");
    // A mode set on purpose, to show that the new file takes over the permissions of the one it
    // replaces.
    chmod((root_ / "bild.png").c_str(), 0640);
    EXPECT_EQ(run((root_ / "font.bin").string(), "verweis.png"), exit_viewed);
    EXPECT_TRUE(std::filesystem::is_symlink(root_ / "verweis.png"));
    EXPECT_TRUE(image().starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(std::filesystem::status(root_ / "bild.png").permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(files(), 4u);
}

// A pipe, a terminal or a device can only be written into; renaming a file over it would
// take its place. The reader is there first, so the writer never waits for one, and the
// image is small enough for the pipe to hold it whole.
TEST_F(PngMode, WritesIntoWhatIsNoPlainFile) {
    const auto pipe = root_ / "rohr";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // With O_NONBLOCK, opening the reading end returns at once although nobody has the pipe open
    // for writing.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(run((root_ / "font.bin").string(), "rohr"), exit_viewed);
    std::string received(1 << 16, '\0');
    const ssize_t got = read(reader, received.data(), received.size());
    close(reader);
    // A failed read gives -1, which becomes an empty string and fails the checks below.
    received.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_TRUE(received.starts_with("\x89PNG\r\n\x1a\n"));
    // The type and checksum of the closing PNG chunk, which show that the image arrived to its
    // end.
    EXPECT_TRUE(received.ends_with(std::string("IEND\xAE\x42\x60\x82", 8)));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(files(), 4u);
}

}  // namespace
}  // namespace viewer
