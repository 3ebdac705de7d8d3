// The grammar of a colour-text line. An attribute code is 0xA1 and the digit after it
// (0-9, A-F, a-f), which selects that attribute; any other byte, or none where the line
// ends, selects 0. A colour definition is 0xA2 and the nine characters after it, RRRGGGBBB,
// fewer where the line ends first; it selects the slot whose entry is that text, or nothing
// when no slot holds it. Every other byte is a visible character.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>


namespace viewer {

inline constexpr char attribute_marker = '\xA1';
inline constexpr char definition_marker = '\xA2';
// The characters of a colour definition after its 0xA2.
inline constexpr std::size_t definition_length = 9;

inline bool is_marker(char byte) {
    return byte == attribute_marker || byte == definition_marker;
}

// Whether `line` holds a marker byte, and so may hold a code.
bool holds_marker(std::string_view line);

// Value 0..15 of an attribute code's digit; `digit` is null where the line ends after 0xA1.
int attribute_digit_value(const char* digit);

// The text of a definition whose 0xA2 comes just before `after`, the rest of its line.
inline std::string_view definition_text(std::string_view after) {
    return after.substr(0, definition_length);
}

// One code of a line.
struct ColourCode {
    bool definition = false;  // 0xA2 and its text, else 0xA1 and its digit
    int attribute = 0;        // what an attribute code's digit selects
    std::string_view text;    // a definition's text, however short
    std::size_t size = 0;     // the bytes the code takes, its marker included
};

// The code whose marker byte is the first of `rest`, which ends where its line ends.
inline ColourCode code_at(std::string_view rest) {
    const std::string_view after = rest.substr(1);
    if (rest.front() == attribute_marker) {
        return {false, attribute_digit_value(after.empty() ? nullptr : after.data()), {},
                after.empty() ? 1u : 2u};
    }
    const std::string_view text = definition_text(after);
    return {true, 0, text, 1 + text.size()};
}

// The attribute that `code` selects, if any, from `slots`: a SlotTable, or anything else
// that finds its slots by text as it does.
template <class Slots>
std::optional<int> selected_attribute(const ColourCode& code, const Slots& slots) {
    if (!code.definition) return code.attribute;
    if (const int slot = slots.find(code.text)) return slot;
    return std::nullopt;
}

// Reads `line` from its start: each run of visible characters goes to `text`, each code to
// `code`, in the line's order.
template <class OnText, class OnCode>
void scan_codes(std::string_view line, OnText&& text, OnCode&& code) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (is_marker(line[at])) {
            const ColourCode found = code_at(line.substr(at));
            code(found);
            at += found.size;
            continue;
        }
        std::size_t end = at + 1;
        while (end < line.size() && !is_marker(line[end])) ++end;
        text(line.substr(at, end - at));
        at = end;
    }
}

// The attribute in force after `line` when `colour` was in force before it, its
// definitions found in `slots` as selected_attribute finds them.
template <class Slots>
int colour_after(std::string_view line, int colour, const Slots& slots) {
    scan_codes(
        line, [](std::string_view) {},
        [&](const ColourCode& code) { colour = selected_attribute(code, slots).value_or(colour); });
    return colour;
}

}  // namespace viewer
