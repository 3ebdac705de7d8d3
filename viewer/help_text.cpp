/*
 * Puts the help text together from two fixed passages and two tables, the keys and the options, so
 * that an entry added to a table shows up here by itself. The text is built in code page 437
 * throughout. Only write_program_text turns it into UTF-8, on its way to the file descriptor.
 */
#include "viewer/help_text.h"

#include <algorithm>

#include "console/cp437_text.h"
#include "console/write_all.h"
#include "viewer/command_line.h"
#include "viewer/key_help.h"

#ifndef CTVIEW_VERSION
#error "CTVIEW_VERSION names the project's version"
#endif

namespace viewer {

namespace {

// Ends with the heading of the key list, so the key lines have to follow it directly. The 0xA1 and
// 0xA2 in it are bytes of the text and come out as their glyphs.
constexpr std::string_view description =
    "ctview - Schnellansicht f\x81""r farbig formatierte Texte\n"
    "\n"
    "Aufruf:  ctview [OPTION...] DATEI...\n"
    "         ctview [OPTION...] -        liest den Text von der Standardeingabe\n"
    "         ctview [--html] [--png] --out ORDNER DATEI...\n"
    "         BEFEHL | ctview [OPTION...]\n"
    "\n"
    "Zeigt eine Textdatei in Codepage 437 mit Farbcodes seitenweise im Terminal.\n"
    "\xA1"" und eine Hexziffer w\x84""hlen eines der 16 Textattribute, \xA2"" und neun Ziffern\n"
    "RRRGGGBBB setzen eine eigene Farbe. Die W\x94""rter nach den Optionen bilden, mit\n"
    "Leerzeichen verbunden, einen Namen; ein Name ohne \".\" im letzten Teil bekommt\n"
    "\".txt\". \"*\" und \"?\" suchen wie unter DOS, Gro\xE1""- und Kleinschreibung\n"
    "z\x84""hlen dabei nicht. Eine Pipe oder ein FIFO als Name, etwa <(BEFEHL), wird\n"
    "wie die Standardeingabe gelesen. Nennt der Name keine Datei, aber jedes Wort\n"
    "eine, zeigt ctview die Dateien nacheinander (:n, :p). In einem Fenster von\n"
    "20 bis 24 Zeilen sind die Seiten so hoch wie das Fenster.\n"
    "\n"
    "Tasten:\n";
// Ends with the heading of the options. A hex escape takes in every hex digit after it, so a
// literal is closed and reopened where a letter such as the c of "chsten" would otherwise join the
// escape.
constexpr std::string_view description_after_keys =
    "\n"
    "Filter: Ist die Standardausgabe kein Terminal, schreibt ctview die ganze Datei\n"
    "als UTF-8-Text mit Farbcodes dorthin, etwa f\x81""r less -R; mit NO_COLOR ohne\n"
    "Farbcodes, etwa f\x81""r grep.\n"
    "\n"
    "Export: --html schreibt die ganze Datei als Webseite, --png BILD die Seite als\n"
    "Bild von 720 x 400 Punkten in der 8x16-Schrift der Konsole; --font nimmt eine\n"
    "andere: 4096-Byte-Bitmap, PSF 1/2, DOS-Codepage-Datei (.CPI, .cp), die Ausgabe\n"
    "von fontconv, jede auch gzip-gepackt. Aus einer Codepage-Datei nimmt ctview\n"
    "die Schrift der Codepage 437 oder der einzigen, mit --codepage N die von N.\n"
    "Mit --vga oder --font enth\x84""lt die Webseite die 8x16-Schrift und zeigt den Text\n"
    "darin Punkt f\x81""r Punkt wie --png.\n"
    "  ctview --html farben.txt > farben.html\n"
    "  ctview --png farben.png --page 2 farben.txt\n"
    "  ctview --png farben.png --page all farben.txt   (farben-1.png usw.)\n"
    "  ctview --html --vga farben.txt > farben.html\n"
    "  ctview --html --png --out seiten *.TXT   (seiten/index.html und je Datei)\n"
    "\n"
    "Umgebung:\n"
    "  COLORTERM   \"truecolor\" oder \"24bit\": Farben in 24 Bit, sonst die n\x84""chsten\n"
    "              der 256 Terminalfarben\n"
    "  NO_COLOR    nicht leer: der Filter schreibt den Text ohne Farbcodes, und\n"
    "              Meldungen haben keine Farben\n"
    "  TERM        fehlt er oder ist er \"dumb\", zeigt ctview keine Seiten\n"
    "\n"
    "Optionen:\n";
// "  --png DATEI      ..." with the help texts lined up.
std::string option_line(const OptionRule& rule) {
    std::string line = "  " + std::string(rule.name);
    if (!rule.value_name.empty()) line += " " + std::string(rule.value_name);
    constexpr std::size_t help_column = 21;
    // Pads to 21 characters, so the 13 of "  --png DATEI" get 8 blanks. A left part of 21 or more
    // pushes its help text to the right, with one blank between them.
    line.resize(std::max(line.size() + 1, help_column), ' ');
    return line + std::string(rule.help) + "\n";
}

// "  Pos1, Ende; g, G; <, >    erste, letzte Seite" with the meanings lined up.
std::string key_line(const KeyHelp& help) {
    std::string line = "  " + std::string(help.keys);
    // The indent of 2, 27 places for the keys and 2 blanks put each meaning at index 31; a longer
    // key text would be cut here.
    line.resize(2 + key_help_width + 2, ' ');
    return line + std::string(help.meaning) + "\n";
}

}  // namespace

std::string help_text() {
    std::string text(description);
    for (const KeyHelp& help : key_help()) text += key_line(help);
    text += description_after_keys;
    for (const OptionRule& rule : option_rules()) text += option_line(rule);
    // Added by hand after the table's rows; the empty value name makes option_line print the name
    // alone.
    text += option_line({"--", "", "beendet die Optionen, f\x81r Namen, die mit - beginnen", nullptr});
    return text;
}

// Adjacent literals are joined when compiled, so CTVIEW_VERSION has to expand to a quoted string.
std::string version_text() { return "ctview " CTVIEW_VERSION "\n"; }

int write_program_text(std::string_view text, int fd) {
    // Line ends stay line ends; every other byte shows as its glyph.
    std::string bytes;
    while (!text.empty()) {
        // Without a further line feed, find gives npos and the minimum makes the rest of the text
        // the last line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        console::append_cp437_as_utf8(text.substr(0, end), bytes);
        if (end < text.size()) bytes += '\n';
        // Steps over the line feed too, but not past the end: "a\nb" drops 2 bytes, then 1, and
        // gets no line feed added after the b.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return console::write_all(fd, bytes) ? 0 : 1;
}

}  // namespace viewer
