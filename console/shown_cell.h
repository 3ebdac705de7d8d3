// A cell as the terminal shows it: the glyph in the colours that its attribute names.
#pragma once

#include <cstdint>

#include "console/cp437_text.h"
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

// A number for how a cell looks: cells that look the same have the same number, and cells
// that look different almost always differ in it.
inline std::uint64_t cell_look(const ShownCell& cell) {
    const auto colour_value = [](const TerminalColour& colour) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(colour.index)) << 24 |
                std::uint64_t{colour.rgb.red} << 16 | std::uint64_t{colour.rgb.green} << 8 |
                colour.rgb.blue) + 1;
    };
    std::uint64_t look = cell.glyph * 0x9E3779B97F4A7C15u;
    look ^= colour_value(cell.background) * 0xC2B2AE3D27D4EB4Fu;
    if (!is_blank(cell)) look ^= colour_value(cell.foreground) * 0x165667B19E3779F9u;
    return look;
}

}  // namespace console
