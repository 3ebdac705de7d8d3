#include "viewer/key_help.h"

namespace viewer {

namespace {

// Keys are listed as "Pfeil auf, ab" lists two: a comma between keys, and a word that
// follows a named key shares its first word.
constexpr KeyHelp rows[] = {
    {"Pfeil auf, ab, k, j", "eine Zeile zur\x81""ck, weiter"},
    {"Mausrad", "wie Pfeil auf, ab, wo das Terminal es meldet"},
    {"Bild auf, ab, b, Leertaste", "eine Seite zur\x81""ck, weiter"},
    {"Pos1, Ende, g, G, <, >", "erste, letzte Seite"},
    {"g, G, %", "nach einer Zahl: zu der Zeile, dem Anteil"},
    {"/, ?", "Text vorw\x84""rts, r\x81""ckw\x84""rts suchen, mit Enter"},
    {"n, N", "weitersuchen, in der Gegenrichtung"},
    {":n, :p", "n\x84""chste, vorige Datei"},
    {"=", "Name der Datei und Zeilen zeigen"},
    {"P, p", "Palette der benutzten Farben"},
    {"h", "alle Tasten zeigen"},
    {"Strg-L", "Bild neu zeichnen"},
    {"Strg-Z", "anhalten; fg zeigt die Seite wieder"},
    {"Strg-C", "sofort beenden, mit Status 130"},
    {"Esc, Strg-C", "eine laufende Suche anhalten"},
    {"Esc, q, Q", "beenden"},
};

}  // namespace

std::span<const KeyHelp> key_help() { return rows; }

}  // namespace viewer
