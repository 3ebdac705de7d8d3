// How an emulated 6-bit DAC colour is shown on a terminal: as 24-bit colour where the
// terminal says it has it, otherwise as the nearest colour of the xterm 256-colour set.
// Indices 0..15 of that set follow the user's theme, so they are never chosen.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace console {

enum class ColourMode {
    indexed256,  // xterm 256-colour indices 16..255
    truecolour,  // 24-bit SGR colour
};

struct Rgb8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// A colour as the terminal is told it: an xterm index, or (index < 0) 24-bit.
struct TerminalColour {
    int index = -1;
    Rgb8 rgb{};
    friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
};

// COLORTERM "truecolor" or "24bit" means 24-bit colour; anything else, or none, 256.
ColourMode colour_mode_from(const char* colorterm);

// Each 6-bit component widened by component_8bit.
Rgb8 to_rgb8(Rgb6 colour);

// The nearest of xterm indices 16..255: the nearest colour of the 6x6x6 cube or of the
// grey ramp, whichever lies closer.
int nearest_xterm256(Rgb8 colour);

TerminalColour terminal_colour(Rgb6 colour, ColourMode mode);

// Appends the SGR parameters that select `colour` as foreground or background, without
// the CSI and the final "m" (e.g. "38;5;196").
void append_sgr_colour(TerminalColour colour, bool foreground, std::string& out);

}  // namespace console
