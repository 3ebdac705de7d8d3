// The grammar of a colour-text line. An attribute code is 0xA1 and the digit after it
// (0-9, A-F, a-f), which selects that attribute; any other byte, or none where the line
// ends, selects 0. A colour definition is 0xA2 and the nine characters after it, RRRGGGBBB,
// fewer where the line ends first; it selects the slot whose entry is that text, or nothing
// when no slot holds it. Every other byte is a visible character.
//
// Three phases read the same bytes, each in its own way, and all three readings are stated
// here side by side:
// - the renderer's forward scan (scan_codes) takes the codes one after another; the
//   characters of a code belong to it, and a marker byte among them opens nothing;
// - the loader's reservation scan (scan_reservations) knows no definitions: every 0xA1
//   opens an attribute code, one among the nine characters after an 0xA2 too, and its digit
//   is consumed with it, even when the digit is an 0xA1;
// - the definition list of slot assignment (scan_definitions) knows no attribute codes:
//   every 0xA2 opens a definition, one right after an 0xA1 too, and the nine characters
//   after it belong to it.
// The fast loops elsewhere that read lines in blocks are built from the pieces named here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>


namespace viewer {

inline constexpr char attribute_marker = '\xA1';
inline constexpr char definition_marker = '\xA2';
// The bytes of an attribute code whose line goes on after its 0xA1: the marker and its digit.
inline constexpr std::size_t attribute_code_size = 2;
// The characters of a colour definition after its 0xA2.
inline constexpr std::size_t definition_length = 9;
// The bytes of a colour definition whose line goes on after its nine characters.
inline constexpr std::size_t definition_code_size = 1 + definition_length;

inline bool is_marker(char byte) {
    return byte == attribute_marker || byte == definition_marker;
}

// Whether `line` holds a marker byte, and so may hold a code.
bool holds_marker(std::string_view line);

// The value 0..15 that each byte gives as an attribute code's digit.
inline constexpr std::array<std::uint8_t, 256> digit_values = [] {
    std::array<std::uint8_t, 256> values{};
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    return values;
}();

// Value 0..15 of an attribute code's digit; `digit` is null where the line ends after 0xA1.
// Inline, as a table: a dense file has a code every few characters.
inline int attribute_digit_value(const char* digit) {
    return digit ? digit_values[static_cast<unsigned char>(*digit)] : 0;
}

// The attribute that the attribute code whose 0xA1 is the first byte of `rest` names;
// `rest` ends where its line ends.
inline int code_attribute(std::string_view rest) {
    return attribute_digit_value(rest.size() > 1 ? rest.data() + 1 : nullptr);
}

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
    if (rest.front() == attribute_marker) {
        return {false, code_attribute(rest), {}, std::min(rest.size(), attribute_code_size)};
    }
    const std::string_view text = definition_text(rest.substr(1));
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

// The renderer's forward scan. Reads `line` from its start: each run of visible characters goes to `text`, each code to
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

// The loader's reservation scan. Hands `reserve` the attribute that each attribute code of
// `line` names, 0 included, reading every 0xA1 as the start of one, wherever it stands.
template <class OnReserve>
void scan_reservations(std::string_view line, OnReserve&& reserve) {
    for (std::size_t at = line.find(attribute_marker); at != std::string_view::npos;
         at = line.find(attribute_marker, at + attribute_code_size)) {
        reserve(code_attribute(line.substr(at)));
    }
}

// The definition list of slot assignment. Hands `define` the text of each colour definition
// of `line`, reading every 0xA2 outside the text of the definition before as the start of one.
template <class OnDefinition>
void scan_definitions(std::string_view line, OnDefinition&& define) {
    for (std::size_t at = line.find(definition_marker); at != std::string_view::npos;
         at = line.find(definition_marker, at + definition_code_size)) {
        define(definition_text(line.substr(at + 1)));
    }
}

}  // namespace viewer
