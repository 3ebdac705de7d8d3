// What the arguments ask for: the dialogue (none), the two names, the help or the version.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "fontconv/failure.h"

namespace fontconv {

inline constexpr char usage_text[] =
    "Aufruf: fontconv [EINGABE AUSGABE]\n"
    "        fontconv --help | --version\n";

inline constexpr char help_text[] =
    "Aufruf: fontconv [EINGABE AUSGABE]\n"
    "Wandelt einen Zeichensatz aus 256 Zeichen zu 8 x 16 Punkten in ein Punktfeld\n"
    "[256][8][16] aus 32768 Bytes, ein Byte 0 oder 1 je Punkt.\n"
    "Die Eingabe ist eine Bitmap aus 4096 Bytes (16 Zeilenbytes je Zeichen) oder ein\n"
    "PSF-Zeichensatz (Version 1 oder 2) mit Zeichen zu 8 x 16, auch gzip-gepackt.\n"
    "Ohne Argumente fragt fontconv nach beiden Dateinamen; \"-\" steht auf der\n"
    "Befehlszeile, ein leerer Name im Dialog für die Standardein- oder -ausgabe.\n"
    "\n"
    "  --help     diese Hilfe\n"
    "  --version  die Version\n";

struct AskForNames {};
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    std::string message;  // what was wrong, without the program's prefix
};
struct GivenNames {
    std::string input;   // empty: standard input
    std::string output;  // empty: standard output
};

using Request = std::variant<AskForNames, GivenNames, ShowHelp, ShowVersion, UsageError>;

// `arguments` leaves out the program's name. "--" ends the options, so that a name may
// start with "-"; "-" alone names the standard stream.
Request read_command_line(std::span<const std::string_view> arguments);

}  // namespace fontconv
