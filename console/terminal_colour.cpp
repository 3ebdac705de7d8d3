/*
 * Turns an emulated 6-bit colour into the SGR parameters a terminal takes. Each colour is widened
 * to 8 bits, then either kept as 24-bit or matched against the xterm cube and grey ramp, as the
 * mode says. No state is kept between calls.
 */
#include "console/terminal_colour.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "console/video_palette.h"

namespace console {

namespace {

constexpr std::array<int, 6> cube_levels{0, 95, 135, 175, 215, 255};
constexpr int grey_first_index = 232;
constexpr int grey_steps = 24;

constexpr int grey_level(int step) { return 8 + 10 * step; }

// A tie keeps the lower step: 115 lies 20 from both 95 and 135 and gives step 1.
int nearest_cube_step(int value) {
    int best = 0;
    for (int step = 1; step < static_cast<int>(cube_levels.size()); ++step) {
        if (std::abs(cube_levels[step] - value) < std::abs(cube_levels[best] - value)) best = step;
    }
    return best;
}

int squared_distance(Rgb8 colour, int red, int green, int blue) {
    const int dr = colour.red - red, dg = colour.green - green, db = colour.blue - blue;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

ColourMode colour_mode_from(const char* colorterm) {
    const std::string_view value = colorterm ? colorterm : "";
    return value == "truecolor" || value == "24bit" ? ColourMode::truecolour
                                                    : ColourMode::indexed256;
}

Rgb8 to_rgb8(Rgb6 colour) {
    return Rgb8{component_8bit(colour.red), component_8bit(colour.green),
                component_8bit(colour.blue)};
}

// Squared distance adds up per component, so rounding each one alone finds the nearest cube
// colour. The grey ramp is searched whole, and a tie goes to the cube. Red 255,0,0 gives steps
// 5,0,0 and index 16 + 180 = 196; 8,8,8 meets the first grey exactly and gives 232.
int nearest_xterm256(Rgb8 colour) {
    const int r = nearest_cube_step(colour.red);
    const int g = nearest_cube_step(colour.green);
    const int b = nearest_cube_step(colour.blue);
    const int cube_distance =
        squared_distance(colour, cube_levels[r], cube_levels[g], cube_levels[b]);

    int grey = 0;
    for (int step = 1; step < grey_steps; ++step) {
        const int level = grey_level(step), best = grey_level(grey);
        if (squared_distance(colour, level, level, level) <
            squared_distance(colour, best, best, best)) {
            grey = step;
        }
    }
    const int grey_distance =
        squared_distance(colour, grey_level(grey), grey_level(grey), grey_level(grey));

    if (grey_distance < cube_distance) return grey_first_index + grey;
    return 16 + 36 * r + 6 * g + b;
}

TerminalColour terminal_colour(Rgb6 colour, ColourMode mode) {
    const Rgb8 rgb = to_rgb8(colour);
    if (mode == ColourMode::truecolour) return TerminalColour{-1, rgb};
    // The rgb part stays zero here, so colours that share an index compare equal.
    return TerminalColour{nearest_xterm256(rgb), {}};
}

void append_sgr_colour(TerminalColour colour, bool foreground, std::string& out) {
    out += foreground ? "38" : "48";
    if (colour.index >= 0) {
        out += ";5;" + std::to_string(colour.index);
        return;
    }
    out += ";2;" + std::to_string(colour.rgb.red) + ';' + std::to_string(colour.rgb.green) + ';' +
           std::to_string(colour.rgb.blue);
}

}  // namespace console
