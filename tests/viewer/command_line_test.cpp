/*
 * Checks how the words of a command line become a CommandLine or a Complaint, and that the help
 * text keeps up with the option rules and the manual's keys. The tables go through parse, which
 * flattens either outcome into a Parsed, so a row compares plain fields and one error text. The
 * successful export lines are read from the CommandLine itself, because Parsed carries none of the
 * export fields. Expected messages are spelled as code page 437 bytes, where \xAF and \xAE are the
 * quotation marks » and «.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include "viewer/help_text.h"

namespace viewer {
namespace {

using Words = std::vector<std::string>;

// Holds either outcome of a parse. After a refusal the flags and names keep their defaults, so a
// row that expects success has to compare error too.
struct Parsed {
    bool help = false;
    bool version = false;
    Words names;
    std::string error;  // empty: the line parsed
};

// Checks here what every refusal must share, so that the tables list only the part that differs.
// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one.
Parsed parse(const Words& arguments) {
    const ParsedCommandLine parsed = parse_command_line(arguments);
    if (!parsed) {
        // "ctview: " and why, then where to learn more.
        const Complaint& complaint = parsed.failure();
        EXPECT_EQ(complaint.status, exit_usage);
        EXPECT_EQ(complaint.lines.size(), 2u);
        // rfind from position 0 can match only at the very start, so 0 means the text begins with
        // the prefix and npos means it does not.
        EXPECT_EQ(complaint.lines.front().text.rfind("ctview: ", 0), 0u);
        // The literal is split after \xAF because a hex escape takes every hex digit that follows,
        // and the "c" of "ctview" is one.
        EXPECT_EQ(complaint.lines.back().text, "\xAF" "ctview --help\xAE zeigt, was geht.");
        // The prefix "ctview: " is 8 characters long; without it, "ctview: unbekannte Option ..."
        // leaves the text the tables spell out.
        return {.names = {}, .error = complaint.lines.front().text.substr(8)};
    }
    const CommandLine& line = *parsed;
    return {line.show_help, line.show_version, line.name_words, ""};
}

TEST(CommandLine, OptionsAndNameWords) {
    const struct {
        Words arguments;
        bool help;
        bool version;
        Words names;
    } cases[] = {
        {{}, false, false, {}},
        {{"brief"}, false, false, {"brief"}},
        {{"mein", "brief"}, false, false, {"mein", "brief"}},
        {{"--help"}, true, false, {}},
        {{"--version"}, false, true, {}},
        {{"brief", "--help"}, true, false, {"brief"}},
        {{"-"}, false, false, {"-"}},
        // After "--" every word is a name word, "--" itself included.
        {{"--", "--help"}, false, false, {"--help"}},
        {{"--", "-x", "--"}, false, false, {"-x", "--"}},
        {{"--help", "--", "--version"}, true, false, {"--version"}},
        {{" a", "b "}, false, false, {" a", "b "}},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.arguments);
        // The rows have no names, so the words themselves tell which one failed.
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.help, c.help) << shown;
        EXPECT_EQ(parsed.version, c.version) << shown;
        EXPECT_EQ(parsed.names, c.names) << shown;
    }
}

// An unknown option is named only up to its "=": "--x=1" is reported as "--x". A known flag given
// a value, as in "--help=ja", gets a message of its own.
TEST(CommandLine, WordsItCannotRun) {
    const struct {
        Words arguments;
        std::string error;
    } cases[] = {
        {{"--hilfe"}, "unbekannte Option \xAF--hilfe\xAE"},
        {{"-h"}, "unbekannte Option \xAF-h\xAE"},
        {{"brief", "--x=1"}, "unbekannte Option \xAF--x\xAE"},
        {{"--help=ja"}, "die Option --help nimmt keinen Wert"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.arguments).error, c.error) << testing::PrintToString(c.arguments);
    }
}

// Builds the line without the parser, so that names_standard_input is tested on exactly these
// words.
CommandLine with_name_words(std::vector<std::string> words) {
    CommandLine line;
    line.name_words = std::move(words);
    return line;
}

// The words are joined by one blank and keep their own: " a" and "b " give " a b ". Standard input
// is meant only where "-" is the sole name word, not where it follows another.
TEST(CommandLine, TheTailAndStandardInput) {
    EXPECT_EQ(command_tail({}), "");
    EXPECT_EQ(command_tail({"mein", "brief"}), "mein brief");
    EXPECT_EQ(command_tail({" a", "b "}), " a b ");

    EXPECT_TRUE(names_standard_input(with_name_words({"-"})));
    EXPECT_FALSE(names_standard_input(CommandLine{}));
    EXPECT_FALSE(names_standard_input(with_name_words({"mein", "-"})));
    EXPECT_FALSE(names_standard_input(with_name_words({"-x"})));
}

TEST(CommandLine, TheExports) {
    // For lines that must parse; those expected to be refused go through parse in the table below.
    const auto line_of = [](const Words& arguments) {
        return parse_command_line(arguments).value();
    };
    // Mixes both ways to give a value, as the next word and after "=", and still leaves "brief" as
    // the only name word.
    const CommandLine png = line_of({"--png", "a.png", "--page=3", "--font", "f.psf", "brief"});
    EXPECT_EQ(png.png, "a.png");
    EXPECT_EQ(png.page, 3);
    EXPECT_EQ(png.font, "f.psf");
    EXPECT_EQ(png.name_words, Words{"brief"});
    EXPECT_TRUE(line_of({"brief", "--html"}).html);
    // With --out, --png takes no value, wherever --out stands.
    const CommandLine site = line_of({"--html", "--png", "--out", "site", "a", "b"});
    EXPECT_EQ(site.out, "site");
    EXPECT_TRUE(site.images && site.html && !site.png);
    EXPECT_EQ(site.name_words, (Words{"a", "b"}));
    // The "a" after --png has to end up as a name word although --out comes later, so what --png
    // takes cannot be settled from the words before it alone.
    const CommandLine later = line_of({"--png", "a", "--out=site", "b"});
    EXPECT_TRUE(later.images && !later.png);
    EXPECT_EQ(later.name_words, (Words{"a", "b"}));
    const CommandLine every = line_of({"--png", "a.png", "--page=all", "brief"});
    // "all" sets every_page and leaves page empty; a number such as 3 fills page instead.
    EXPECT_TRUE(every.every_page);
    EXPECT_FALSE(every.page);
    const CommandLine page = line_of({"--html", "--font", "f.psf", "--vga", "brief"});
    EXPECT_EQ(page.font, "f.psf");
    EXPECT_TRUE(page.vga);
    EXPECT_FALSE(line_of({"brief"}).png);
    EXPECT_EQ(line_of({"--png", "a.png", "--codepage=850", "brief"}).codepage, 850);
    // 65535 is the highest number accepted; 65536 stands among the refusals below.
    EXPECT_EQ(line_of({"--html", "--codepage", "65535", "brief"}).codepage, 65535);
    EXPECT_FALSE(line_of({"--png", "a.png", "brief"}).codepage);
    // Unlike --page, --font and --vga, --codepage is accepted without an export.
    EXPECT_EQ(line_of({"--codepage", "866", "brief"}).codepage, 866);

    // Covers missing and empty values, numbers out of range, options that do not go together and
    // options given twice. The page number of twenty nines is beyond 64 bits and must be refused,
    // not wrapped round to some valid page. A repeated option counts as double even when one use
    // has "=" and the other does not.
    const struct {
        Words arguments;
        std::string error;
    } refused[] = {
        {{"--png"}, "die Option --png braucht BILD"},
        {{"--png="}, "die Option --png braucht einen Dateinamen"},
        {{"--png", "a", "--page", "0"}, "die Option --page braucht eine Seitenzahl ab 1 oder all"},
        {{"--png", "a", "--page", "2x"}, "die Option --page braucht eine Seitenzahl ab 1 oder all"},
        {{"--png", "a", "--page", "99999999999999999999"},
         "die Option --page braucht eine Seitenzahl ab 1 oder all"},
        {{"--html", "--png", "a"}, "--html und --png gehen nur mit --out zusammen"},
        {{"--out", "site", "a"}, "--out braucht --html, --png oder beide"},
        {{"--out", "site", "--png=a.png", "a"}, "mit --out nimmt --png keinen Dateinamen"},
        {{"--html", "--out", "site", "--page", "2", "a"}, "die Option --page gilt nur mit --png"},
        {{"--page", "2", "brief"}, "die Option --page gilt nur mit --png"},
        {{"--page", "all", "brief"}, "die Option --page gilt nur mit --png"},
        {{"--png", "-", "--page", "all", "brief"},
         "--page all schreibt mehrere Bilder, nicht auf die Standardausgabe"},
        {{"--png", "x.png", "--png", "y.png", "b"}, "die Option --png ist doppelt angegeben"},
        {{"--png=x", "--page=2", "b", "--page", "3"}, "die Option --page ist doppelt angegeben"},
        {{"--html", "brief", "--html"}, "die Option --html ist doppelt angegeben"},
        {{"--font", "f", "brief"}, "die Option --font gilt nur mit --png oder --html"},
        {{"--vga", "brief"}, "die Option --vga gilt nur mit --html"},
        {{"--png", "a", "--vga", "brief"}, "die Option --vga gilt nur mit --html"},
        {{"--png", "a", "--codepage", "0", "b"},
         "die Option --codepage braucht eine Codepage-Nummer von 1 bis 65535"},
        {{"--png", "a", "--codepage", "65536", "b"},
         "die Option --codepage braucht eine Codepage-Nummer von 1 bis 65535"},
        {{"--png", "a", "--codepage=437x", "b"},
         "die Option --codepage braucht eine Codepage-Nummer von 1 bis 65535"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(parse(c.arguments).error, c.error) << testing::PrintToString(c.arguments);
    }
}

TEST(HelpText, ListsEveryOptionAndFitsTheScreen) {
    const std::string help = help_text();
    for (const OptionRule& rule : option_rules()) {
        // The blanks on both sides make the name stand alone, so an option that is merely the
        // start of a longer one is not taken as listed. A new rule without its line in the help
        // fails here.
        EXPECT_NE(help.find("  " + std::string(rule.name) + " "), std::string::npos) << rule.name;
    }
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        // This must stop the test: npos + 1 wraps to 0, and the loop would start over at the first
        // line for ever.
        ASSERT_NE(end, std::string::npos) << "the last line has no line end";
        // The length is counted in bytes without the line end, so a line of exactly 80 still
        // passes.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(version_text().rfind("ctview ", 0), 0u);
}

// Every key the manual lists, as the help names it at the start of its line.
TEST(HelpText, ListsEveryKeyOfTheManual) {
    const std::string help = help_text();
    constexpr std::string_view keys[] = {
        "Pfeil auf, ab, k, j", "Mausrad", "Bild auf, ab, b, Leertaste", "Pos1, Ende, g, G, <, >",
        "g, G, %", "/, ?", "n, N", ":n, :p", "=", "P, p", "h", "Strg-L", "Strg-Z", "Strg-C",
        "Esc, Strg-C", "Esc, q, Q",
    };
    for (const std::string_view key : keys) {
        // The line end and two blanks in front tie the key to the start of its line, so "Strg-C"
        // is not found inside "Esc, Strg-C"; the two blanks behind it keep "h" from matching the
        // start of a word.
        EXPECT_NE(help.find("\n  " + std::string(key) + "  "), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace viewer
