// What the arguments ask for: the dialogue (none), the two names, the help or the version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "fontconv/failure.h"

namespace fontconv {

inline constexpr char usage_text[] =
    "Aufruf: fontconv [--codepage N] [EINGABE AUSGABE]\n"
    "        fontconv --help | --version\n";

inline constexpr char help_text[] =
    "Aufruf: fontconv [--codepage N] [EINGABE AUSGABE]\n"
    "Wandelt einen Zeichensatz aus 256 Zeichen zu 8 x 16 Punkten in ein Punktfeld\n"
    "[256][8][16] aus 32768 Bytes, ein Byte 0 oder 1 je Punkt.\n"
    "Die Eingabe ist eine Bitmap aus 4096 Bytes (16 Zeilenbytes je Zeichen), ein\n"
    "PSF-Zeichensatz (Version 1 oder 2) mit Zeichen zu 8 x 16, eine DOS-Codepage-\n"
    "Datei (.CPI, .cp), ein Punktfeld von fontconv, jedes auch gzip-gepackt. Eine\n"
    "andere Eingabe ab 4096 Bytes gilt mit einer Warnung als Bitmap.\n"
    "Ohne Dateinamen fragt fontconv nach beiden; \"-\" steht auf der Befehlszeile,\n"
    "ein leerer Name im Dialog für die Standardein- oder -ausgabe.\n"
    "\n"
    "  --codepage N  die Codepage der Bytes (sonst 437): aus einer Codepage-Datei\n"
    "                deren Schrift, aus einer PSF-Schrift mit Unicode-Tabelle die\n"
    "                Zeichen dieser Codepage\n"
    "  --help        diese Hilfe\n"
    "  --version     die Version\n";

struct AskForNames {
    std::optional<int> code_page;  // --codepage
};
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    std::string message;  // what was wrong, without the program's prefix
};
struct GivenNames {
    std::string input;   // empty: standard input
    std::string output;  // empty: standard output
    std::optional<int> code_page;  // --codepage
};

using Request = std::variant<AskForNames, GivenNames, ShowHelp, ShowVersion, UsageError>;

// `arguments` leaves out the program's name. "--" ends the options, so that a name may
// start with "-"; "-" alone names the standard stream. "--codepage N" (or "=N") may stand
// before the names, or alone for the dialogue.
Request read_command_line(std::span<const std::string_view> arguments);

}  // namespace fontconv
