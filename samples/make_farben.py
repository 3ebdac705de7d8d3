#!/usr/bin/env python3
"""Writes farben.txt, the sample colour text that ctview opens first.

The text is built from pieces: plain strings (encoded in code page 437), attribute codes
(0xA1 and a hexadecimal digit) and colour definitions (0xA2 and RRRGGGBBB). Every line but
one stays within the 76 columns a page row shows; the one deliberately too long line shows
the mark at the right edge.
"""

import sys
from pathlib import Path

# Colour definitions, each taking a palette slot of its own in order of first use.
COLOURS = {
    "rot": (255, 48, 48),
    "orange": (255, 128, 32),
    "gold": (255, 200, 40),
    "gelb": (220, 236, 64),
    "gruen": (96, 224, 96),
    "tuerkis": (48, 208, 184),
    "himmel": (56, 160, 240),
    "indigo": (112, 104, 248),
    "violett": (192, 88, 232),
    "rahmen": (88, 120, 176),
    "titel": (255, 232, 176),
    "taste": (128, 232, 255),
}
GRADIENT = ["rot", "orange", "gold", "gelb", "gruen", "tuerkis", "himmel", "indigo", "violett"]

# Attributes used with their own palette colours: grey body text, white, yellow.
TEXT, WHITE, YELLOW = "7", "f", "e"

WIDTH = 76


class Code(bytes):
    """Bytes that are a code: invisible on the page."""


def attribute(digit):
    return Code(b"\xa1" + digit.encode("ascii"))


def colour(name):
    red, green, blue = COLOURS[name]
    return Code(b"\xa2" + f"{red:03d}{green:03d}{blue:03d}".encode("ascii"))


# Glyphs of control bytes, which the codec does not map. (0x1A ends the data, so its
# arrow is not among them.)
CONTROL_GLYPHS = {"\u25ba": "\x10", "\u2191": "\x18", "\u2193": "\x19"}


def encoded(piece):
    if isinstance(piece, bytes):
        return piece
    return "".join(CONTROL_GLYPHS.get(ch, ch) for ch in piece).encode("cp437")


def visible_width(pieces):
    return sum(len(encoded(p)) for p in pieces if not isinstance(p, Code))


def line(*pieces, width=WIDTH):
    width_used = visible_width(pieces)
    if width_used > width:
        sys.exit(f"line too wide ({width_used}): {pieces!r}")
    return b"".join(encoded(p) for p in pieces)


def gradient_text(text):
    """Spreads the gradient colours evenly over the characters of `text`."""
    pieces = []
    for i, ch in enumerate(text):
        pieces += [colour(GRADIENT[i * len(GRADIENT) // len(text)]), ch]
    return pieces


def gradient_bar(glyph, length):
    pieces = []
    for i, name in enumerate(GRADIENT):
        size = length // len(GRADIENT) + (1 if i < length % len(GRADIENT) else 0)
        pieces += [colour(name), glyph * size]
    return pieces


def framed(content_pieces, inner=WIDTH - 2):
    pad = inner - visible_width(content_pieces)
    return line(colour("rahmen"), "\u2551", *content_pieces, " " * pad, colour("rahmen"),
                "\u2551")


def heading(text):
    return line(colour("titel"), "\u25a0 ", text, " ", colour("rahmen"),
                "\u2500" * (WIDTH - 3 - len(text)))


def text(*pieces):
    return line(attribute(TEXT), *pieces)


def key_row(keys, meaning):
    return line(colour("rahmen"), "  \u2502 ", colour("taste"), keys.ljust(13), colour("rahmen"),
                "\u2502 ", attribute(TEXT), meaning.ljust(52), colour("rahmen"), "\u2502")


def swatch_row(name, label, note):
    red, green, blue = COLOURS[name]
    return line(attribute(TEXT), "   ", colour(name), "\u2588" * 8, "\u2592\u2591 ",
                label.ljust(10), attribute(TEXT), f"{red:3d} {green:3d} {blue:3d}   ", note)


def one_too_long():
    """A line of exactly 77 visible characters: the last one lands in column 79 and the
    viewer marks the overflow in column 80."""
    lead = "  Diese Zeile hat ein Zeichen mehr, als hineinpasst "
    tail = " Rand"
    dots = "\u00b7" * (WIDTH + 1 - len(lead) - len(tail))
    pieces = [colour("gold"), lead, colour("rot"), dots, colour("taste"), tail]
    assert visible_width(pieces) == WIDTH + 1
    return line(*pieces, width=WIDTH + 1)


def build():
    top = "\u2554" + "\u2550" * (WIDTH - 2) + "\u2557"
    bottom = "\u255a" + "\u2550" * (WIDTH - 2) + "\u255d"
    title = "ctview \u00b7 Schnellansicht f\u00fcr farbig formatierte Texte"
    left = (WIDTH - 2 - len(title)) // 2
    subtitle = "Farben, Rahmen und Verl\u00e4ufe in einer einfachen Textdatei"
    lines = [
        line(colour("rahmen"), top),
        framed([" " * left, *gradient_text(title)]),
        framed([" " * ((WIDTH - 2 - len(subtitle)) // 2), attribute(TEXT), subtitle]),
        line(colour("rahmen"), bottom),
        line(" ", *gradient_bar("\u2580", WIDTH - 2)),
        b"",
        heading("Willkommen"),
        b"",
        text("Diese Datei ist selbst ein Farbtext: Was Sie hier sehen, steht so in"),
        text("der Datei. Die Farben w\u00e4hlt der Text selbst, mit unsichtbaren Codes"),
        text("mitten in der Zeile. ctview liest die ganze Datei, gibt jeder Farbe"),
        text("einen Platz in der Palette und zeigt den Text Seite f\u00fcr Seite, 25 Zeilen"),
        text("auf einmal."),
        b"",
        heading("Die Tasten"),
        b"",
        line(colour("rahmen"), "  \u250c" + "\u2500" * 14 + "\u252c" + "\u2500" * 53 + "\u2510"),
        key_row("\u2191  \u2193", "eine Zeile zur\u00fcck / weiter"),
        key_row("Bild\u2191 Bild\u2193", "eine Seite (25 Zeilen) zur\u00fcck / weiter"),
        key_row("Pos1  Ende", "an den Anfang / ans Ende der Datei"),
        key_row("P", "die Palette der benutzten Farben zeigen"),
        key_row("Esc", "ctview beenden"),
        line(colour("rahmen"), "  \u2514" + "\u2500" * 14 + "\u2534" + "\u2500" * 53 + "\u2518"),
        b"",
        text("Die Palette verschwindet beim n\u00e4chsten Tastendruck wieder; dieser"),
        text("Tastendruck bl\u00e4ttert nicht."),
        b"",
        heading("Attributcodes"),
        b"",
        text("Ein Attributcode ist das Byte A1h, gefolgt von einer Hexziffer 0 bis F."),
        text("Ab dort wird in diesem Attribut geschrieben: ", attribute(WHITE), "wei\u00df",
             attribute(TEXT), ", ", attribute(YELLOW), "gelb", attribute(TEXT),
             " oder wieder grau."),
        text("Ein Code gilt \u00fcber das Zeilenende hinaus, bis der n\u00e4chste kommt:"),
        line(attribute(YELLOW), "  \u25ba Diese Zeile ist gelb, ", attribute(WHITE),
             "und der Rest ist wei\u00df ..."),
        b"  ... auch in dieser Zeile, die selbst gar keinen Code enth\x84lt.",
        b"",
        heading("Farbdefinitionen"),
        b"",
        text("Eine Farbdefinition ist das Byte A2h und neun Ziffern RRRGGGBBB, etwa"),
        text("255128000 f\u00fcr ", colour("orange"), "ein kr\u00e4ftiges Orange",
             attribute(TEXT), ". Jede neue Farbe erh\u00e4lt den"),
        text("niedrigsten freien der 15 Pl\u00e4tze; Pl\u00e4tze, die ein Attributcode nennt,"),
        text("bleiben ihm vorbehalten. In dieser Datei sind alle 15 belegt:"),
        b"",
        swatch_row("rot", "Rot", "Anfang des Verlaufs"),
        swatch_row("orange", "Orange", ""),
        swatch_row("gold", "Gold", ""),
        swatch_row("gelb", "Gelbgr\u00fcn", ""),
        swatch_row("gruen", "Gr\u00fcn", "Mitte des Verlaufs"),
        swatch_row("tuerkis", "T\u00fcrkis", ""),
        swatch_row("himmel", "Himmel", ""),
        swatch_row("indigo", "Indigo", ""),
        swatch_row("violett", "Violett", "Ende des Verlaufs"),
        swatch_row("rahmen", "Rahmen", "Linien und Kanten"),
        swatch_row("titel", "Titel", "\u00dcberschriften"),
        swatch_row("taste", "Taste", "Tastennamen"),
        b"",
        text("Dazu kommen die Attribute 7, E und F mit ihren eigenen Farben."),
        b"",
        heading("Verl\u00e4ufe"),
        b"",
        line("  ", *gradient_bar("\u2588", 72)),
        line("  ", *gradient_bar("\u2593", 72)),
        line("  ", *gradient_bar("\u2592", 72)),
        line("  ", *gradient_bar("\u2591", 72)),
        b"",
        line("  ", *gradient_text("Jeder Buchstabe dieser Zeile hat eine Farbe aus dem Verlauf.")),
        b"",
        heading("Lange Zeilen"),
        b"",
        text("Was \u00fcber den rechten Rand hinausreicht, l\u00e4uft in der n\u00e4chsten Zeile"),
        text("weiter und wird dort \u00fcberschrieben. Ist eine Zeile genau ein Zeichen"),
        text("zu lang, steht am rechten Rand ein \u00ab, wie bei der folgenden:"),
        b"",
        one_too_long(),
        b"",
        heading("Rahmen"),
        b"",
        line(colour("rahmen"), "  \u250c" + "\u2500" * 30 + "\u2510   ", colour("tuerkis"),
             "\u2554" + "\u2550" * 30 + "\u2557"),
        line(colour("rahmen"), "  \u2502 ", attribute(TEXT), "einfache Linien".ljust(29),
             colour("rahmen"), "\u2502   ", colour("tuerkis"), "\u2551 ", attribute(WHITE),
             "doppelte Linien".ljust(29), colour("tuerkis"), "\u2551"),
        line(colour("rahmen"), "  \u2514" + "\u2500" * 30 + "\u2518   ", colour("tuerkis"),
             "\u255a" + "\u2550" * 30 + "\u255d", colour("indigo"), "\u2591"),
        line("   ", " " * 32, "  ", colour("indigo"), "\u2591" * 32),
        b"",
        line(colour("rahmen"), top),
        framed(["  ", attribute(TEXT), "Viel Spa\u00df beim Bl\u00e4ttern! ", colour("taste"),
                "Esc", attribute(TEXT), " beendet ctview und stellt die Palette"]),
        framed(["  ", attribute(TEXT), "wieder her, wie sie vorher war."]),
        line(colour("rahmen"), bottom),
        line(" ", *gradient_bar("\u2580", WIDTH - 2)),
    ]
    return b"".join(l + b"\r\n" for l in lines) + b"\x1a"


def main():
    target = Path(__file__).with_name("farben.txt")
    target.write_bytes(build())


if __name__ == "__main__":
    main()
