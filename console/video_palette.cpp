/*
 * Resolves a text attribute to a colour in two steps: its register gives a DAC index, and that DAC
 * entry holds the colour. Registers keep their values after construction, so an attribute's colour
 * changes only through the entry its register names.
 */
#include "console/video_palette.h"

#include <cassert>

namespace console {

namespace {
constexpr std::array<std::uint8_t, 16> standard_registers{0,  1,  2,  3,  4,  5,  20, 7,
                                                          56, 57, 58, 59, 60, 61, 62, 63};
constexpr std::array<Rgb6, 16> standard_colours{{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
}  // namespace

VideoPalette::VideoPalette() : registers_(standard_registers) {
    for (std::size_t a = 0; a < standard_registers.size(); ++a) {
        // Stored under the register's value, not the attribute: attribute 6 puts its colour in
        // entry 20, attribute 8 in entry 56.
        dac_[standard_registers[a]] = standard_colours[a];
    }
}

int VideoPalette::dac_index(int attribute) const {
    assert(attribute >= 0 && attribute < 16);
    return registers_[static_cast<std::size_t>(attribute & 0x0F)];
}

Rgb6 VideoPalette::dac_entry(int index) const {
    return dac_[static_cast<std::size_t>(index & 0xFF)];
}

void VideoPalette::set_dac_entry(int index, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
    // Index and components wrap rather than clamp: index 256 writes entry 0, red 64 becomes 0.
    dac_[static_cast<std::size_t>(index & 0xFF)] =
        Rgb6{static_cast<std::uint8_t>(red & 0x3F), static_cast<std::uint8_t>(green & 0x3F),
             static_cast<std::uint8_t>(blue & 0x3F)};
}

}  // namespace console
