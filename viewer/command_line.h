// The command line: options, and the words that form the file's name.
//
// Options may stand anywhere before "--"; every word after it is a name word, so a file
// whose name begins with "-" stays reachable. The name words are joined with single
// blanks into one command tail, as the old system passed it; a lone "-" instead names
// standard input. An option with a value takes it from the next word or after "=".
// With --out, the words name a file each (see site_mode.h), and --png takes no value: the
// images go into that folder.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/errors/complaint.h"
#include "viewer/errors/result.h"

namespace viewer {

struct CommandLine {
    bool show_help = false;
    bool show_version = false;
    bool html = false;                // the file as a web page on standard output
    std::optional<std::string> png;   // the file to write one screen to, as an image
    std::optional<long long> page;    // the screen of that image, from 1
    bool every_page = false;          // --page all: every screen, each an image of its own
    std::optional<std::string> font;  // the 8x16 font of that image, or of the web page
    std::optional<int> codepage;      // the code page of the text, and of a code-page file's font
    bool vga = false;                 // the web page in the console's 8x16 font
    std::optional<std::string> out;   // the folder a site of the named files is written to
    bool images = false;              // --png with --out: each file's image into the folder
    std::vector<std::string> name_words;  // every word that is no option, in order
};

// The command line, or why it cannot be run.
using ParsedCommandLine = Result<CommandLine, Complaint>;

// One option the command line knows. `apply` records it (with its value, for an option
// that takes one), or complains about the value.
struct OptionRule {
    std::string_view name;        // "--help"
    std::string_view value_name;  // empty: the option takes no value
    std::string_view help;        // one line for the help text, code page 437
    Result<Done, Complaint> (*apply)(CommandLine& line, std::string_view value);
};

// The options in the order the help text lists them.
std::span<const OptionRule> option_rules();

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments);

// The name words joined with single blanks, as a command tail.
std::string command_tail(const std::vector<std::string>& name_words);

// A lone "-": the colour text comes from standard input.
bool names_standard_input(const CommandLine& line);

}  // namespace viewer
