// A cell as the terminal shows it: the glyph in the colours that its attribute names.
#pragma once

#include <cstdint>

#include "console/terminal_colour.h"

namespace console {

struct ShownCell {
    std::uint8_t glyph = ' ';
    TerminalColour foreground{};
    TerminalColour background{};
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

}  // namespace console
