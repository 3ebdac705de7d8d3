// A cell as the terminal shows it: the glyph in the colours that its attribute names.
#pragma once

#include <cstdint>

#include "console/cp437.h"
#include "console/terminal_colour.h"

namespace console {

struct ShownCell {
    std::uint8_t glyph = ' ';
    TerminalColour foreground{};
    TerminalColour background{};
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

inline bool is_blank(const ShownCell& cell) { return cp437_glyph_utf8(cell.glyph) == " "; }

// A blank shows its background only, whatever its foreground.
inline bool looks_same(const ShownCell& a, const ShownCell& b) {
    return a.glyph == b.glyph && a.background == b.background &&
           (a.foreground == b.foreground || is_blank(a));
}

}  // namespace console
