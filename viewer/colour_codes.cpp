/*
 * Runs the line through the code scanner, dropping its text, so that only the codes move the
 * colour.
 */
#include "viewer/colour_codes.h"

namespace viewer {

int colour_after(std::string_view line, int colour, const SlotTable& slots) {
    scan_codes(
        line, [](std::string_view) {},
        [&](const ColourCode& code) { colour = selected_attribute(code, slots).value_or(colour); });
    return colour;
}

}  // namespace viewer
