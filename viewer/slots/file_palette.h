// The palette as a file programs it: the colours that the 16 foreground attributes show
// once slot assignment is done. A plain value, made without a console, so that every mode
// takes it: the viewer programs its console's DAC from it, the filter, the web page and
// the image show its colours directly.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "console/console.h"
#include "console/terminal_colour.h"

namespace viewer {

inline constexpr int attribute_count = 16;

class FilePalette {
public:
    // The colours of the colour text mode as it starts, none programmed.
    FilePalette();

    // Gives `attribute` (0..15) a colour of its own; each component keeps its low 6 bits,
    // as the DAC keeps them.
    void program(int attribute, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // The 6-bit DAC colour that `attribute` shows.
    console::Rgb6 dac(int attribute) const { return colours_[index(attribute)]; }
    // The same colour in 8 bits per component.
    console::Rgb8 shown(int attribute) const { return console::to_rgb8(dac(attribute)); }
    // The same as 0xRRGGBB.
    std::uint32_t rgb(int attribute) const;
    // Whether `attribute` has a colour of its own, not the text mode's.
    bool programmed(int attribute) const { return programmed_.test(index(attribute)); }

    friend bool operator==(const FilePalette&, const FilePalette&) = default;

private:
    static std::size_t index(int attribute) { return static_cast<std::size_t>(attribute & 0x0F); }

    std::array<console::Rgb6, attribute_count> colours_{};
    std::bitset<attribute_count> programmed_;
};

}  // namespace viewer
