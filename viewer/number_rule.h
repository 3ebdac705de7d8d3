// The number rule that reads a colour component from up to three characters of a colour
// definition, and the DAC byte it becomes.
#pragma once

#include <cstdint>
#include <string_view>

namespace viewer {

// The number `text` begins with (blanks, tabs and line feeds skipped first; &H, &O, &Q, &B
// and bare & forms; sign, decimal point, E/e/D/d exponent); 0 when it begins with none.
double leading_number(std::string_view text);

// The byte written to the DAC for a component text: the number rounded half to even,
// divided by 4 toward zero, its low eight bits.
std::uint8_t dac_component(std::string_view text);

}  // namespace viewer
