#include "viewer/colour_slots.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "viewer/number_rule.h"

namespace viewer {

namespace {

constexpr std::size_t group_length = 3;


// Positions of `text` from `from` on, clipped to its end.
std::string_view part(std::string_view text, std::size_t from, std::size_t length) {
    return from >= text.size() ? std::string_view{} : text.substr(from, length);
}

// Red from the first three characters, green from the fourth on, blue from the last three:
// in a text cut short by its line end the groups overlap.
void program_colour(int attribute, std::string_view text, FilePalette& palette) {
    const std::string_view red = part(text, 0, group_length);
    const std::string_view green = part(text, group_length, group_length);
    const std::string_view blue = text.substr(text.size() - std::min(text.size(), group_length));
    palette.program(attribute, dac_component(red), dac_component(green), dac_component(blue));
}

int lowest_free_slot(const SlotTable& slots) {
    for (int a = 1; a <= slot_count; ++a) {
        if (slots.entry(a).empty()) return a;
    }
    return 0;
}

// Gives `text` a slot unless some entry, of whatever state, already equals it. Returns
// false when it needed one and none was free.
bool assign_definition(std::string_view text, SlotAssignment& assignment) {
    if (assignment.slots.find(text) != 0) return true;
    const int slot = lowest_free_slot(assignment.slots);
    if (slot == 0) return false;
    assignment.slots.entry(slot) = text;
    program_colour(slot, text, assignment.palette);
    return true;
}

}  // namespace

SavedPalette save_palette(console::Console& console) {
    SavedPalette saved;
    for (int a = 1; a <= slot_count; ++a) {
        const console::Rgb6 colour = console.read_dac(console.dac_index(a));
        saved.rows[static_cast<std::size_t>(a - 1)] = {colour.red, colour.green, colour.blue};
    }
    return saved;
}

SlotAssignment assign_slots(const LineStore& lines, SlotTable reserved) {
    SlotAssignment assignment{std::move(reserved), {}, false};
    for (const DefinitionText& definition : lines.definitions()) {
        if (!assign_definition(definition.view(), assignment)) assignment.overflow = true;
    }
    return assignment;
}

void program_palette(const FilePalette& palette, console::Console& console) {
    for (int a = 0; a < attribute_count; ++a) {
        if (!palette.programmed(a)) continue;
        const console::Rgb6 colour = palette.dac(a);
        console.write_dac(console.dac_index(a), colour.red, colour.green, colour.blue);
    }
}

void report_overflow(bool overflow, console::Console& console) {
    if (!overflow) return;
    console.write_text(overflow_message);
    console.end_line();
    (void)console.wait_key();
}

void restore_palette(const SavedPalette& saved, console::Console& console) {
    for (int a = 1; a <= slot_count; ++a) {
        const auto& row = saved.rows[static_cast<std::size_t>(a - 1)];
        console.write_dac(console.dac_index(a), static_cast<std::uint8_t>(row[0] & 0xFF),
                          static_cast<std::uint8_t>(row[1] & 0xFF),
                          static_cast<std::uint8_t>(row[2] & 0xFF));
    }
}

}  // namespace viewer
