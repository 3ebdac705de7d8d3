// The emulated VGA palette: 16 attribute palette registers, each naming one of 256 DAC
// entries of 6-bit red, green and blue. Starts as the standard colour text palette.
// Pure state, no I/O: the terminal's own palette is never touched.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"

namespace console {

// An 8-bit component from a 6-bit DAC component, rounded: v shows as (v * 255 + 31) / 63,
// so 0 -> 0 and 63 -> 255.
constexpr std::uint8_t component_8bit(std::uint8_t v6) {
    return static_cast<std::uint8_t>((v6 * 255 + 31) / 63);
}

class VideoPalette {
public:
    VideoPalette();

    // DAC index shown by attribute 0..15.
    int dac_index(int attribute) const;
    Rgb6 dac_entry(int index) const;
    // Keeps the low 6 bits of each component.
    void set_dac_entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The colour attribute 0..15 shows now.
    Rgb6 colour_of(int attribute) const { return dac_entry(dac_index(attribute)); }

private:
    std::array<std::uint8_t, 16> registers_{};
    std::array<Rgb6, 256> dac_{};
};

}  // namespace console
