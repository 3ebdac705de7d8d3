/*
 * Checks how the viewer chooses its mode from the words of the command line and from facts about
 * the terminal, without starting a viewer. A case parses its words, hands the result to
 * choose_mode together with a Surroundings value, and compares either the RunMode chosen or the
 * Complaint that stands in its place. The surroundings are altered copies of one base with
 * terminals at both ends, so a row names just what differs from it. A last test asks the separate
 * question of whether diagnostics are coloured.
 */
#include "viewer/run_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {
namespace {

// The words must parse: the complaints tested here come from choose_mode, not from the parser. A
// row whose words the parser refuses fails at the check before value() is read.
CommandLine parsed(const std::vector<std::string>& words) {
    const ParsedCommandLine line = parse_command_line(words);
    EXPECT_TRUE(line);
    return line.value();
}

// Standard output on a terminal that shows pages, standard input a terminal.
constexpr Surroundings at_terminal{true, false, true, "xterm-256color", nullptr};

// Takes the base by value, so `change` alters a copy and at_terminal can serve for the next row.
// Calls nest from the inside out: with(with(at_terminal, piped_in), piped_out) pipes the input
// first and then the output.
Surroundings with(Surroundings around, auto change) {
    change(around);
    return around;
}

// The rows also pin which question is settled first: --help wins over a "-" that is refused on a
// terminal, a form of output named by an option makes TERM irrelevant, and output to a pipe makes
// a filter even without TERM.
TEST(RunMode, ChosenFromTheCommandLineAndTheEnvironment) {
    const auto piped_out = [](Surroundings& s) { s.output_terminal = false; };
    const auto piped_in = [](Surroundings& s) {
        s.input_terminal = false;
        s.input_stream = true;
    };
    // The flag beside the expected mode is true in the rows that read standard input: text piped
    // in without a name, or "-" as the name. NO_COLOR counts by being non-empty, not by its value:
    // "0" gives the plain filter, an empty text the coloured one.
    const struct {
        const char* what;
        std::vector<std::string> words;
        Surroundings around;
        RunMode expected;
    } cases[] = {
        {"a name on a terminal", {"brief"}, at_terminal, {Mode::viewing, false}},
        {"TERM says nothing of colours", {"brief"},
         with(at_terminal, [](Surroundings& s) { s.term = "linux"; }), {Mode::viewing, false}},
        {"NO_COLOR on a terminal", {"brief"},
         with(at_terminal, [](Surroundings& s) { s.no_color = "1"; }), {Mode::viewing, false}},
        {"output to a pipe", {"brief"}, with(at_terminal, piped_out), {Mode::filter, false}},
        {"a pipe with NO_COLOR", {"brief"},
         with(with(at_terminal, piped_out), [](Surroundings& s) { s.no_color = "0"; }),
         {Mode::plain_filter, false}},
        {"a pipe with an empty NO_COLOR", {"brief"},
         with(with(at_terminal, piped_out), [](Surroundings& s) { s.no_color = ""; }),
         {Mode::filter, false}},
        {"a pipe needs no TERM", {"brief"},
         with(with(at_terminal, piped_out), [](Surroundings& s) { s.term = nullptr; }),
         {Mode::filter, false}},
        {"text piped in, no name", {}, with(at_terminal, piped_in), {Mode::viewing, true}},
        {"text piped in, but a name", {"brief"}, with(at_terminal, piped_in),
         {Mode::viewing, false}},
        {"\"-\" names standard input", {"-"}, with(at_terminal, piped_in), {Mode::viewing, true}},
        {"\"-\" from a pipe to a pipe", {"-"}, with(with(at_terminal, piped_in), piped_out),
         {Mode::filter, true}},
        {"no name, input a terminal", {}, at_terminal, {Mode::viewing, false}},
        {"--html on a terminal", {"--html", "brief"}, at_terminal, {Mode::web_page, false}},
        {"--html with a dumb TERM", {"--html", "brief"},
         with(at_terminal, [](Surroundings& s) { s.term = "dumb"; }), {Mode::web_page, false}},
        {"--png to a file", {"--png", "bild.png", "brief"}, at_terminal, {Mode::image, false}},
        {"--png - to a pipe", {"--png", "-", "-"}, with(with(at_terminal, piped_in), piped_out),
         {Mode::image, true}},
        {"a site", {"--html", "--png", "--out", "site", "a", "b"}, at_terminal,
         {Mode::site, false}},
        {"a site from a pipe", {"--html", "--out", "site", "a"}, with(at_terminal, piped_in),
         {Mode::site, false}},
        {"--help before all", {"--help", "-"}, at_terminal, {Mode::help, false}},
        {"--version", {"--version"}, with(at_terminal, piped_out), {Mode::version, false}},
    };
    for (const auto& c : cases) {
        const auto chosen = choose_mode(parsed(c.words), c.around);
        // Ends the test on a failure, because the next line dereferences the mode, which a refused
        // choice does not have.
        ASSERT_TRUE(chosen) << c.what << ": " << complaint_text(chosen.failure());
        EXPECT_EQ(*chosen, c.expected) << c.what;
    }
}

// The status tells two kinds of refusal apart: exit_usage where a terminal stands in for text to
// read or for an image to write, exit_no_terminal where TERM rules out showing pages. An unset
// TERM and an empty one share a message.
TEST(RunMode, ComplaintsInsteadOfARun) {
    const struct {
        const char* what;
        std::vector<std::string> words;
        Surroundings around;
        std::string first_line;
        int status;
    } cases[] = {
        {"\"-\" while typing", {"-"}, at_terminal, "ctview: Standardeingabe: ist ein Terminal",
         exit_usage},
        {"an image for the terminal", {"--png", "-", "brief"}, at_terminal,
         "ctview: Standardausgabe: ist ein Terminal", exit_usage},
        {"an image for the terminal by name", {"--png", "/dev/tty", "brief"},
         with(at_terminal, [](Surroundings& s) { s.image_terminal = true; }),
         "ctview: /dev/tty: ist ein Terminal", exit_usage},
        {"TERM unset", {"brief"}, with(at_terminal, [](Surroundings& s) { s.term = nullptr; }),
         "ctview: TERM ist nicht gesetzt, also kann ctview keine Seiten zeigen.", exit_no_terminal},
        {"TERM empty", {"brief"}, with(at_terminal, [](Surroundings& s) { s.term = ""; }),
         "ctview: TERM ist nicht gesetzt, also kann ctview keine Seiten zeigen.", exit_no_terminal},
        {"TERM=dumb", {"brief"}, with(at_terminal, [](Surroundings& s) { s.term = "dumb"; }),
         "ctview: ein Terminal mit TERM=dumb kann keine Seiten zeigen.", exit_no_terminal},
    };
    for (const auto& c : cases) {
        const auto chosen = choose_mode(parsed(c.words), c.around);
        ASSERT_FALSE(chosen) << c.what;
        const Complaint& complaint = chosen.failure();
        // The count is asserted because lines[0] is read next. The second line is not compared in
        // this loop, but once below for TERM=dumb.
        ASSERT_EQ(complaint.lines.size(), 2u) << c.what;
        EXPECT_EQ(complaint.lines[0].text, c.first_line) << c.what;
        EXPECT_FALSE(complaint.open_end) << c.what;
        EXPECT_EQ(complaint.status, c.status) << c.what;
    }
    const auto dumb = choose_mode(parsed({"brief"}), with(at_terminal, [](Surroundings& s) {
                                      s.term = "dumb";
                                  }));
    // Compares the complaint as one text, which pins the second line and the newline after each
    // line. The quotation marks are still single bytes of the console's code page here, not UTF-8.
    EXPECT_EQ(complaint_text(dumb.failure()),
              "ctview: ein Terminal mit TERM=dumb kann keine Seiten zeigen.\n"
              "Den Text ohne Farben zeigt \xAFNO_COLOR=1 ctview DATEI | cat\xAE.\n");
}

// TERM comes first, NO_COLOR second. Colours need a TERM that is neither missing, empty nor
// "dumb", and a NO_COLOR that is missing or empty. "dumb-ish" shows that the whole name is
// compared, not its beginning.
TEST(RunMode, DiagnosticsAreColouredWhereTheTerminalShowsColours) {
    EXPECT_TRUE(coloured_diagnostics("xterm", nullptr));
    EXPECT_TRUE(coloured_diagnostics("xterm", ""));
    EXPECT_FALSE(coloured_diagnostics("xterm", "1"));
    EXPECT_FALSE(coloured_diagnostics("dumb", nullptr));
    EXPECT_FALSE(coloured_diagnostics(nullptr, nullptr));
    EXPECT_FALSE(coloured_diagnostics("", nullptr));
    EXPECT_TRUE(coloured_diagnostics("dumb-ish", nullptr));
}

}  // namespace
}  // namespace viewer
