/*
 * Walks a line byte by byte, jumping over each code, to follow the colour in force; consume_code
 * takes one code, updates the colour and returns where the text goes on.
 */
#include "viewer/colour_rendition.h"

#include "viewer/loader.h"

namespace viewer {

namespace {

constexpr std::size_t definition_length = DefinitionText::length;

}  // namespace

const char* consume_code(const char* at, const char* end, const SlotTable& slots, int& colour) {
    const std::size_t after = static_cast<std::size_t>(end - at - 1);
    if (*at == attribute_marker) {
        colour = attribute_digit_value(after > 0 ? at + 1 : nullptr);
        // With the marker last in the line, `after` is 0 and only the marker is skipped, so the
        // result never passes `end`.
        return at + 1 + std::min<std::size_t>(after, 1);
    }
    const std::size_t length = std::min(after, definition_length);
    // A definition that holds no slot leaves the colour as it is.
    if (const int slot = slots.find(std::string_view(at + 1, length))) colour = slot;
    return at + 1 + length;
}

int colour_after(std::string_view line, int colour, const SlotTable& slots) {
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end) at = is_marker(*at) ? consume_code(at, end, slots, colour) : at + 1;
    return colour;
}

}  // namespace viewer
