// The console dialogue: banner, then a prompt and a name line for the input and the output.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <variant>

#include "fontconv/failure.h"

namespace fontconv {

inline constexpr char banner[] = "Parlo-Font Konverter, Edition Beta, Datenstruktur [256][8][16]";
inline constexpr char input_prompt[] = "Eingabedatei: ";
inline constexpr char output_prompt[] = "Ausgabedatei: ";

// An empty name stands for the standard stream.
struct FileNames {
    std::string input;
    std::string output;
};

// Name lines read from one stream. A Ctrl-Z (0x1A) or the end of the stream ends the input:
// that name stops there and every later name is empty.
struct NameLineReader {
    std::FILE* in = nullptr;
    bool ended = false;
    // The last name read ended at a line end of its own, which a terminal has echoed.
    bool line_ended = false;
};

// Where the prompts show and how the names reach them. On a terminal the text after the
// dialogue must start on a line of its own, as it does after a shell's prompt.
enum class PromptLine {
    unseen,  // the prompts go to a file or a pipe and are written as they stand
    typed,   // the names are typed on the prompts' terminal, which echoes each Enter
    fed,     // the names come from a pipe or a file and are not echoed
};

// The longest name the system can open; a longer one is refused, never cut to another name.
inline constexpr std::size_t name_limit = PATH_MAX - 1;

// One name exactly as typed, up to the line end: a carriage return or a line feed, whichever
// comes first, a line feed right after the carriage return being part of it. The line end is
// dropped; of a name longer than `name_limit` only one byte more is kept, for the caller to
// refuse it, and the rest of its line is read and dropped.
std::string read_name_line(NameLineReader& reader);

// Writes the banner and the prompts to `prompts` and reads both names from `in`. A name
// holding a 0x00 byte is refused rather than cut short at it. A line end is written where
// `line` needs one: after a typed name that the end of the input cut short (Ctrl-D), and
// after the dialogue when the names are fed.
std::variant<FileNames, Failure> run_dialogue(std::FILE* in, std::FILE* prompts,
                                              PromptLine line);

}  // namespace fontconv
