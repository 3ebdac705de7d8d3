/*
 * Checks the exact bytes that a LineWriter returns for text, line ends and the finish. The writer
 * keeps the colour in force and the column reached from call to call, so the expected bytes depend
 * on the calls before. Some tests therefore discard a first write that only sets up the position.
 */
#include "console/line_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

const TerminalColour green{83, {}};
const TerminalColour grey{248, {}};

TEST(LineWriter, ColourOnlyWhenItChangesAndOnlyOnATerminal) {
    LineWriter terminal(true);
    EXPECT_EQ(terminal.write("ab", green), "\x1b[38;5;83mab");
    EXPECT_EQ(terminal.write("cd", green), "cd");
    EXPECT_EQ(terminal.write("e", grey), "\x1b[38;5;248me");

    LineWriter file(false);
    EXPECT_EQ(file.write("ab", green), "ab");
    EXPECT_EQ(file.finish(true), "\n");
}

TEST(LineWriter, GlyphsGoOutAsUtf8) {
    LineWriter writer(false);
    EXPECT_EQ(writer.write("f\x81r \xDC", grey), "f\xC3\xBCr \xE2\x96\x84");
}

TEST(LineWriter, TextThatDoesNotFitTheRestOfTheRowStartsANewLine) {
    LineWriter writer(false);
    writer.write(std::string(74, 'a'), grey);
    // 74 + 10 is 84, past column 80, so the text moves to the next line whole instead of being
    // cut.
    EXPECT_EQ(writer.write("0123456789", grey), "\n0123456789");
}

TEST(LineWriter, FullRowThenLineEndGivesOneLineBreak) {
    LineWriter writer(false);
    // No break yet after a full row: it is held until more text or a line end comes, which keeps a
    // blank line from appearing.
    EXPECT_EQ(writer.write(std::string(80, 'a'), grey), std::string(80, 'a'));
    EXPECT_EQ(writer.end_line(), "\n");
    EXPECT_EQ(writer.finish(true), "");
}

TEST(LineWriter, TextPastColumn80GoesOnOnTheNextLine) {
    LineWriter writer(false);
    writer.write(std::string(80, 'a'), grey);
    EXPECT_EQ(writer.write("x", grey), "\nx");
    // Longer than any row, this text is cut instead of moved: 79 fit after the x, 21 remain.
    EXPECT_EQ(writer.write(std::string(100, 'b'), grey),
              std::string(79, 'b') + "\n" + std::string(21, 'b'));
}

// In a file or a pipe a long line stays one line: the tools that read it count lines.
TEST(LineWriter, WithoutRowBreaksOnlyLineEndsEndLines) {
    LineWriter writer(false, RowBreaks::none);
    writer.write(std::string(74, 'a'), grey);
    EXPECT_EQ(writer.write("0123456789", grey), "0123456789");
    EXPECT_EQ(writer.write(std::string(100, 'b'), grey), std::string(100, 'b'));
    EXPECT_EQ(writer.finish(true), "\n");
}

TEST(LineWriter, FinishResetsColoursAndEndsAnUnfinishedLine) {
    LineWriter writer(true);
    writer.write("Error 53", grey);
    // Asking for the undo changes nothing in the writer, so finish still sends the reset.
    EXPECT_EQ(writer.colour_undo(), "\x1b[0m");
    EXPECT_EQ(writer.finish(true), "\x1b[0m\n");
    EXPECT_EQ(writer.colour_undo(), "");
    EXPECT_EQ(writer.finish(true), "");
}

TEST(LineWriter, FinishingBeforeTheFullScreenLeavesTheLineAsItIs) {
    LineWriter writer(true);
    writer.write("message", grey);
    EXPECT_EQ(writer.finish(false), "\x1b[0m");
    EXPECT_EQ(writer.finish(true), "\n");
}

}  // namespace
}  // namespace console
