// The model terminal: lenient, a row it gets wrong makes a benchmark wait for a screen that
// never shows, or stop before the program has drawn it; strict, a fault it misses lets the
// presenter send what some terminals show otherwise.
#include "tests/console/emulated_terminal.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace console {
namespace {

// Row `row` of the screen's text without its trailing blanks.
std::string row_text(const EmulatedTerminal& screen, int row) {
    const std::string text = screen.text();
    std::size_t start = 0;
    // Rows count from 1, and each pass steps just past one more line break. The row must exist:
    // past the last break find gives npos, and adding 1 makes that 0, the top of the screen again.
    for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
    std::string line = text.substr(start, text.find('\n', start) - start);
    // On a row of blanks only, find_last_not_of gives npos, which plus 1 is 0, so the whole line
    // goes and the row compares equal to "".
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Each piece goes in by a feed of its own on one screen, so a glyph or sequence cut between two
// pieces tests what the terminal keeps from one read to the next.
EmulatedTerminal fed(const std::vector<std::string>& pieces) {
    EmulatedTerminal screen(Strictness::lenient);
    for (const auto& piece : pieces) screen.feed(piece);
    return screen;
}

struct ShownCase {
    const char* name;
    std::vector<std::string> pieces;  // fed one after another
    std::map<int, std::string> rows;  // row -> its text; rows not named are not checked
};

void PrintTo(const ShownCase& shown, std::ostream* out) { *out << shown.name; }

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, RowsHoldTheText) {
    const EmulatedTerminal screen = fed(GetParam().pieces);
    for (const auto& [row, text] : GetParam().rows) {
        EXPECT_EQ(row_text(screen, row), text) << "row " << row;
    }
}

// One digit at the start of each of four rows shows where a row went after a scroll, an insertion
// or an erase. The cursor is left in row 4, column 2.
const std::string rows_1_to_4 = "\x1b[1;1H1\x1b[2;1H2\x1b[3;1H3\x1b[4;1H4";

// Literals such as "\x1b" "D" are split because a hex escape takes in every hex digit that follows
// it. InsertedAndDeletedLines, traced: a line inserted at row 2 gives 1, blank, 2, 3, 4; two lines
// deleted at row 4 take the 3 and the 4 away, so rows 4 and 5 end blank. In
// RelativeMovesAndColumnMoves each glyph moves the cursor on by one: A lands in column 3 and
// leaves it in 4, two back is 2, where B goes.
INSTANTIATE_TEST_SUITE_P(
    EmulatedTerminal, Shown,
    testing::Values(
        ShownCase{"GlyphInColumn80WrapsOnlyWithTheNextGlyph",
                  {"\x1b[1;80HA", "B"}, {{1, std::string(79, ' ') + "A"}, {2, "B"}}},
        ShownCase{"GlyphInTheLastCellScrollsNothing",
                  {rows_1_to_4 + "\x1b[25;80HZ"}, {{1, "1"}, {25, std::string(79, ' ') + "Z"}}},
        ShownCase{"MoveAfterColumn80DropsTheWrap",
                  {"\x1b[1;80HA\x1b[1;1HB"}, {{1, "B" + std::string(78, ' ') + "A"}, {2, ""}}},
        ShownCase{"AutowrapOffOverwritesColumn80",
                  {"\x1b[?7l\x1b[1;79HABC"}, {{1, std::string(78, ' ') + "AC"}, {2, ""}}},
        ShownCase{"LineFeedOnTheLastRowScrollsTheScreen",
                  {"\x1b[1;1Htop\x1b[2;1Hsecond\x1b[25;1Hbottom\n"},
                  {{1, "second"}, {24, "bottom"}, {25, ""}}},
        ShownCase{"ScrollUpStaysInTheRegion",
                  {rows_1_to_4 + "\x1b[2;3r\x1b[S\x1b[r"}, {{1, "1"}, {2, "3"}, {3, ""}, {4, "4"}}},
        ShownCase{"ScrollDownStaysInTheRegion",
                  {rows_1_to_4 + "\x1b[2;3r\x1b[T\x1b[r"}, {{1, "1"}, {2, ""}, {3, "2"}, {4, "4"}}},
        ShownCase{"IndexOnTheRegionsBottomScrollsIt",
                  {rows_1_to_4 + "\x1b[2;3r\x1b[3;1H\x1b" "D"}, {{1, "1"}, {2, "3"}, {3, ""}, {4, "4"}}},
        ShownCase{"ReverseIndexOnTheRegionsTopScrollsIt",
                  {rows_1_to_4 + "\x1b[2;3r\x1b[2;1H\x1bM"}, {{1, "1"}, {2, ""}, {3, "2"}, {4, "4"}}},
        ShownCase{"SettingTheRegionHomesTheCursor", {"\x1b[5;5H\x1b[2;10rX"}, {{1, "X"}}},
        ShownCase{"InsertedAndDeletedLines",
                  {rows_1_to_4 + "\x1b[2;1H\x1b[L\x1b[4;1H\x1b[2M"},
                  {{1, "1"}, {2, ""}, {3, "2"}, {4, ""}, {5, ""}}},
        ShownCase{"DeletedCellsPullTheRowLeft", {"abcdef\x1b[1;2H\x1b[2P"}, {{1, "adef"}}},
        ShownCase{"InsertedCellsPushTheRowRight", {"abcdef\x1b[1;2H\x1b[2@"}, {{1, "a  bcdef"}}},
        ShownCase{"ErasingCharactersInALine", {"abcdef\x1b[1;2H\x1b[2X"}, {{1, "a  def"}}},
        ShownCase{"EraseToTheLineEnd", {"abcdef\x1b[1;3H\x1b[K"}, {{1, "ab"}}},
        ShownCase{"EraseToTheLineStart", {"abcdef\x1b[1;3H\x1b[1K"}, {{1, "   def"}}},
        ShownCase{"EraseBelow", {rows_1_to_4 + "\x1b[2;1H\x1b[J"}, {{1, "1"}, {2, ""}, {4, ""}}},
        ShownCase{"EraseAbove", {rows_1_to_4 + "\x1b[3;1H\x1b[1J"}, {{2, ""}, {3, ""}, {4, "4"}}},
        ShownCase{"RelativeMovesAndColumnMoves",
                  {"\x1b[3;3HA\x1b[2DB\x1b[AC\x1b[2BD\x1b[10GE\x1b[7dF"},
                  {{2, "  C"}, {3, " BA"}, {4, "   D     E"}, {7, "          F"}}},
        ShownCase{"CarriageReturnBackspaceAndTab", {"abc\rX\bY\tZ"}, {{1, "Ybc     Z"}}},
        ShownCase{"RepeatedGlyph", {"\xe2\x96\x88\x1b[3b"}, {{1, "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88"}}},
        ShownCase{"GlyphSplitBetweenReads", {"\xe2\x95", "\x94x"}, {{1, "\xe2\x95\x94x"}}},
        ShownCase{"SequenceSplitBetweenReads", {"\x1b", "[", "5;3", "Hx"}, {{5, "  x"}}},
        ShownCase{"TitlesAndCharsetsShowNothing",
                  {"\x1b]0;Titel\x07" "a\x1b]2;x\x1b\\b\x1b(Bc\x1b=\x1b>d"}, {{1, "abcd"}}},
        ShownCase{"AlternateScreenStartsBlank", {"old\x1b[?1049h\x1b[22;0;0tnew"}, {{1, "   new"}}},
        ShownCase{"SavedCursorComesBack", {"\x1b[4;4H\x1b" "7\x1b[1;1Ha\x1b" "8b"}, {{1, "a"}, {4, "   b"}}}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

struct LooksCase {
    const char* name;
    std::string first;
    std::string second;
    // Cases with false catch a comparison that sees too little, those with true one that minds how
    // the bytes were written.
    bool same;
};

void PrintTo(const LooksCase& looks, std::ostream* out) { *out << looks.name; }

class Looks : public testing::TestWithParam<LooksCase> {};

// Each string is fed to a fresh screen of its own, so no colour or cursor position carries over
// from the first to the second.
TEST_P(Looks, ScreensCompareAsTheyLook) {
    EXPECT_EQ(fed({GetParam().first}) == fed({GetParam().second}), GetParam().same);
}

// The pairs fix what counts as looking alike. SGR 31 and 38;5;1 both mean colour 1, and 94 is the
// bright form of colour 12. A blank's foreground counts only when reversed, since it then fills
// the cell. An RGB black background equals the terminal's own, but an erase under background 44
// colours the cells it clears and so differs from an untouched screen.
INSTANTIATE_TEST_SUITE_P(
    EmulatedTerminal, Looks,
    testing::Values(
        LooksCase{"AnotherForegroundDiffers", "\x1b[38;2;1;2;3mX", "\x1b[38;2;1;2;4mX", false},
        LooksCase{"AnotherBackgroundDiffers", "\x1b[48;5;1mX", "\x1b[48;5;2mX", false},
        LooksCase{"IndexedColourInEitherForm", "\x1b[31mX", "\x1b[38;5;1mX", true},
        LooksCase{"BrightColourInEitherForm", "\x1b[94mX", "\x1b[38;5;12mX", true},
        LooksCase{"DefaultForegroundIsNoColour", "\x1b[31m\x1b[39mX", "X", true},
        LooksCase{"ResetDropsColours", "\x1b[31;44m\x1b[mX", "X", true},
        LooksCase{"ColourOfABlankDoesNotShow", "\x1b[31m \x1b[32mX", " \x1b[32mX", true},
        LooksCase{"ReversedBlankShowsItsColour", "\x1b[7;31m ", "\x1b[7;32m ", false},
        LooksCase{"BlackBackgroundIsTheTerminals", "\x1b[48;2;0;0;0mX\x1b[K", "X", true},
        LooksCase{"ErasedInTheBackgroundInForce", "\x1b[44m\x1b[2J", "", false},
        LooksCase{"BoldDiffers", "\x1b[1mX", "X", false},
        LooksCase{"BoldEnds", "\x1b[1m\x1b[22mX", "X", true}),
    [](const testing::TestParamInfo<LooksCase>& info) { return std::string(info.param.name); });

TEST(EmulatedTerminal, KeptScreenReadsBackEqual) {
    // Bold, an RGB foreground, an indexed background and a three-byte glyph, away from the corner,
    // so that the kept form has to carry each of them.
    const EmulatedTerminal drawn = fed({"\x1b[2;5H\x1b[1;38;2;9;8;7;48;5;3mA\xe2\x95\x94"});
    EmulatedTerminal kept(Strictness::lenient);
    ASSERT_TRUE(kept.read(drawn.serialized()));
    EXPECT_TRUE(kept == drawn);
    // A read that returned true but changed nothing would leave a blank screen; this shows that a
    // blank one does not pass for the drawn one.
    EXPECT_FALSE(kept == EmulatedTerminal(Strictness::lenient));
}

TEST(EmulatedTerminal, BrokenKeptScreenIsRefused) {
    EmulatedTerminal kept(Strictness::lenient);
    const std::string text = fed({"A"}).serialized();
    // The first half begins as a kept screen should, so read has to notice that the rest is
    // absent.
    EXPECT_FALSE(kept.read(text.substr(0, text.size() / 2)));
    EXPECT_FALSE(kept.read("not a screen\n"));
}

TEST(EmulatedTerminal, BlankScreenShowsNoText) {
    EXPECT_FALSE(fed({"\x1b[?1049h\x1b[44m\x1b[2J"}).shows_text());
    // One glyph in the very last cell is enough, while the coloured blanks above count as no text.
    EXPECT_TRUE(fed({"\x1b[25;80H."}).shows_text());
}

// Strict, everything outside the presenter's vocabulary is named, and so is any step that
// depends on where a glyph in the last column left the cursor.
TEST(EmulatedTerminal, StrictNamesWhatThePresenterMustNotSend) {
    // The faults are compared whole and in order; an empty list means that the bytes are accepted.
    // Byte 0x18 cancels a sequence at any point shown, without a fault. After column 80 an
    // absolute move is accepted because its target does not depend on where the cursor was left,
    // as that of a carriage return or a further glyph does.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> faults;
    } cases[] = {
        {"the presenter's vocabulary",
         "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[3;4Hab\x1b[2C\x1b[D\x1b[A\x1b[B\x1b[5G\x1b[K"
         "\x1b[38;5;3;48;2;1;2;3mx\x1b[0m\x1b[2;20r\x1b[S\x1b[T\x1b" "D\x1bM\r\n\b\x1b[r"
         "\xe2\x96\x88\x1b[?1049l",
         {}},
        {"a sequence cancelled", "\x1b[1;2\x18\x1b\x18x", {}},
        {"a return after the last column", "\x1b[1;80HA\r", {"carriage return after the last column"}},
        {"a glyph after the last column", "\x1b[1;80HAB", {"glyph after the last column"}},
        {"an absolute move after the last column", "\x1b[1;80HA\x1b[2;1HB", {}},
        {"another erase", "\x1b[2K\x1b[J", {"unknown CSI K", "unknown CSI J"}},
        {"an attribute", "\x1b[1m", {"unknown SGR 1"}},
        {"another private mode", "\x1b[?7l", {"unknown CSI ?l"}},
        {"a tab", "\t", {"control byte 9"}},
        {"a saved cursor", "\x1b" "7", {"escape 7"}},
        {"a region past the window", "\x1b[2;26r", {"invalid scroll region"}},
        {"a sequence left unfinished", "\x1b[5", {"unfinished sequence"}},
    };
    for (const auto& c : cases) {
        EmulatedTerminal strict(Strictness::strict);
        strict.feed(c.bytes);
        EXPECT_EQ(strict.faults(), c.faults) << c.what;
        // The same bytes give a lenient terminal nothing to name, not even the invalid region or
        // the unfinished sequence.
        EmulatedTerminal lenient(Strictness::lenient);
        lenient.feed(c.bytes);
        EXPECT_EQ(lenient.faults(), std::vector<std::string>{}) << c.what;
    }
}

}  // namespace
}  // namespace console
