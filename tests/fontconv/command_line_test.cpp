// The command line of the real program: two names convert without a word, the help and the
// version go to standard output, anything else gets the usage on standard error.
#include <string>

#include "fontconv/command_line.h"
#include "fontconv/dialogue.h"
#include "fontconv_run.h"

namespace fontconv::testing {
namespace {

using CommandLine = ScratchFolder;

// Each row starts from an emptied folder, runs the program once and takes the pixels from the
// place the row names. Exit status 0 and an empty standard error are asked of every row, so a
// prompt or a warning fails the row as surely as wrong pixels do.
TEST_F(CommandLine, TwoNamesConvertWithoutDialogue) {
    // Exactly one bitmap: 256 characters of 16 rows, one byte a row, make 4096 bytes. A longer
    // font would bring a warning and break the check for an empty standard error.
    const std::string font = varied_font(4096);
    const struct {
        const char* what;
        std::string arguments;
        // Left empty when the font comes from a file; the expected pixels are then worked out from
        // `font`, which both files hold.
        std::string stdin_bytes;
        const char* output_file;  // nullptr: the array goes to standard output
    } cases[] = {
        {"two files", "font.bin out.bin", "", "out.bin"},
        {"standard input", "- out.bin", font, "out.bin"},
        {"standard output", "font.bin -", "", nullptr},
        {"both standard streams", "- -", font, nullptr},
        {"names after -- may start with a dash", "-- -font.bin -out.bin", "", "-out.bin"},
        {"a code page, which a bitmap does not use", "--codepage 850 font.bin out.bin", "",
         "out.bin"},
        {"a code page after the names", "font.bin out.bin --codepage=850", "", "out.bin"},
        {"a name line on standard input is font data, not a name", "- out.bin",
         "x\n" + font.substr(2), "out.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        write_bytes(path("font.bin"), font);
        // Read by the row with "--" alone. Its name starts with a dash, so without the end of
        // options it would be taken for an option.
        write_bytes(path("-font.bin"), font);
        const RunResult result = run(c.stdin_bytes, "", c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        const std::string pixels =
            c.output_file != nullptr ? read_bytes(path(c.output_file)) : result.output;
        // In the row with the "x\n" line, 2 new bytes and the 4094 left of the font make 4096
        // again. A program that took the line for a name would be left with too few bytes for a
        // bitmap.
        const std::string expected =
            expected_pixels(c.stdin_bytes.empty() ? font : c.stdin_bytes);
        EXPECT_TRUE(same_pixels(pixels, expected));
        if (c.output_file != nullptr) {
            EXPECT_EQ(result.output, "");
        }
    }
}

// The code page alone keeps the dialogue, as no arguments do.
TEST_F(CommandLine, ACodePageAloneAsksForTheNames) {
    write_bytes(path("font.bin"), varied_font(4096));
    const RunResult result = run("font.bin\nout.bin\n", "", "--codepage=850");
    EXPECT_EQ(result.status, 0);
    // The expected text stops right behind the second prompt, with no line end, as in the rows for
    // unseen prompts in dialogue_test.cpp.
    EXPECT_EQ(result.errors, std::string(banner) + "\n" + input_prompt + output_prompt);
    EXPECT_TRUE(same_pixels(read_bytes(path("out.bin")), expected_pixels(varied_font(4096))));
}

TEST_F(CommandLine, HelpAndVersionOnStandardOutput) {
    const RunResult help = run("", "", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, help_text);
    // Umlauts as a German reader expects them, in UTF-8, not spelled out as "ue".
    EXPECT_NE(help.output.find("im Dialog für die Standardein"), std::string::npos);
    EXPECT_EQ(help.errors, "");

    const RunResult version = run("", "", "--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(version.output.rfind("fontconv ", 0), 0u) << version.output;
    // The first line feed must also be the last byte, which means exactly one line. Empty output
    // would pass here, as npos equals 0 - 1 wrapped around, but the prefix check has already
    // failed then.
    EXPECT_EQ(version.output.find('\n'), version.output.size() - 1) << version.output;
    EXPECT_EQ(version.errors, "");
}

TEST_F(CommandLine, UsageOnStandardErrorForAnythingElse) {
    const struct {
        const char* what;
        // Read by a shell, so quotes and substitutions work: '' becomes an empty argument, and the
        // printf row builds a dash followed by a real escape byte. The dash is passed through %s
        // because a format that starts with one could be taken for an option of printf.
        std::string arguments;
        std::string message;
    } cases[] = {
        {"one name", "font.bin", "zwei Dateinamen erwartet, 1 angegeben"},
        {"three names", "font.bin a.bin b.bin", "zwei Dateinamen erwartet, 3 angegeben"},
        {"unknown option", "-x font.bin out.bin", "unbekannte Option \"-x\""},
        {"short help is not an option", "-h", "unbekannte Option \"-h\""},
        {"help with a name", "--help out.bin", "unbekannte Option \"--help\""},
        {"option after the names", "font.bin out.bin --version",
         "unbekannte Option \"--version\""},
        {"only the end of options", "--", "zwei Dateinamen erwartet, 0 angegeben"},
        {"empty name", "'' out.bin",
         "leerer Dateiname; \"-\" steht für die Standardein- oder -ausgabe"},
        {"control bytes of an option shown escaped", "\"$(printf '%s\\033[2J' -)\" a b",
         "unbekannte Option \"-\\x1B[2J\""},
        {"code page without its number", "font.bin out.bin --codepage",
         "die Option --codepage braucht eine Codepage-Nummer"},
        {"code page that is no number", "--codepage=abc font.bin out.bin",
         "die Option --codepage braucht eine Codepage-Nummer von 1 bis 65535, nicht \"abc\""},
        {"code page beyond 16 bits", "--codepage 65536 font.bin out.bin",
         "die Option --codepage braucht eine Codepage-Nummer von 1 bis 65535, nicht \"65536\""},
        {"code page twice", "--codepage 437 --codepage=850 font.bin out.bin",
         "die Option --codepage ist doppelt angegeben"},
        {"code page after the end of options is a name", "-- --codepage 437 font.bin out.bin",
         "zwei Dateinamen erwartet, 4 angegeben"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        // A font that converts well, so that a refusal can come from the arguments alone.
        write_bytes(path("font.bin"), varied_font(4096));
        const RunResult result = run("", "", c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "fontconv: " + c.message + "\n" + usage_text);
        // The listing puts a blank after each name. Any output created before the arguments were
        // refused would show up here as a second name.
        EXPECT_EQ(listing(), "font.bin ");
    }
}

}  // namespace
}  // namespace fontconv::testing
