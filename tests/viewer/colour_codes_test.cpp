/*
 * Checks how marker bytes in a text line are read: 0xA1 takes the next byte as a hexadecimal
 * attribute digit, and 0xA2 takes up to nine bytes as the text of a colour definition. Small
 * helpers turn the callbacks of each scan into one string, so a table row can state a whole
 * reading, its order included. The forward scan, the reservation scan and the definition scan are
 * compared on the same bytes, and the last test follows the colour that a line leaves behind.
 */
#include "viewer/grammar/colour_codes.h"
#include "viewer/slots/slot_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace viewer {
namespace {

// A line's parts as the scan hands them on: text in brackets, codes by what they hold.
std::string scanned(std::string_view line) {
    std::string parts;
    scan_codes(
        line, [&](std::string_view text) { parts += "[" + std::string(text) + "]"; },
        [&](const ColourCode& code) {
            parts += code.definition ? "def:" + std::string(code.text)
                                     : "attr:" + std::to_string(code.attribute);
            // The size counts the marker too: 2 for an attribute code with its digit, 10 for a
            // full definition, 1 for a marker that ends the line.
            parts += "/" + std::to_string(code.size) + " ";
        });
    return parts;
}

// What the loader's reservation scan names, and the texts of the definition list.
std::string reservations(std::string_view line) {
    std::string named;
    scan_reservations(line, [&](int attribute) { named += std::to_string(attribute) + " "; });
    return named;
}

std::string definitions(std::string_view line) {
    std::string texts;
    scan_definitions(line, [&](std::string_view text) { texts += "<" + std::string(text) + ">"; });
    return texts;
}

TEST(ColourCodes, AttributeDigitValues) {
    // The characters just outside the digit ranges ('/', ':', '@', 'G', 'g') catch a comparison
    // that is off by one.
    const std::vector<std::pair<char, int>> cases = {
        {'0', 0},  {'9', 9},  {'A', 10}, {'a', 10}, {'F', 15}, {'f', 15},
        {'G', 0},  {'g', 0},  {' ', 0},  {'\xa1', 0}, {'/', 0}, {':', 0}, {'@', 0},
    };
    for (const auto& [digit, value] : cases) {
        EXPECT_EQ(attribute_digit_value(&digit), value) << digit;
    }
    EXPECT_EQ(attribute_digit_value(nullptr), 0);
}

TEST(ColourCodes, ScanOfALine) {
    // The literals are split after a marker because a hex escape swallows every hex digit that
    // follows: "\xA1cb" would be one oversized escape, not three bytes.
    const struct {
        const char* what;
        std::string line;
        std::string parts;
    } cases[] = {
        {"plain", "abc", "[abc]"},
        {"codes between runs", "a\xA1" "cb\xA2" "255000000c", "[a]attr:12/2 [b]def:255000000/10 [c]"},
        {"attribute code at the end", "x\xA1", "[x]attr:0/1 "},
        {"no digit selects 0 and is consumed", "\xA1" "Gx", "attr:0/2 [x]"},
        {"a marker as the digit", "\xA1\xA1" "5", "attr:0/2 [5]"},
        {"short definition", "\xA2" "12", "def:12/3 "},
        {"definition at the end", "\xA2", "def:/1 "},
        {"marker inside a definition's text", "\xA2" "1\xA1" "3456789z", "def:1\xA1" "3456789/10 [z]"},
    };
    for (const auto& c : cases) EXPECT_EQ(scanned(c.line), c.parts) << c.what;
}

// The same bytes read three ways: where a marker stands inside another code, the readings
// part.
TEST(ColourCodes, ThreeReadingsOfOneLine) {
    // In "\xA2" "12\xA1" "345678 x" the forward scan takes 0xA1 as definition text, while the
    // reservation scan still finds it and names attribute 3. Both readings are expected, so the
    // scans cannot be merged into one.
    const struct {
        const char* what;
        std::string line;
        std::string forward, reserved, defined;
    } cases[] = {
        {"worked example", "\xA1" "cHallo \xA2" "255128000 Welt",
         "attr:12/2 [Hallo ]def:255128000/10 [ Welt]", "12 ", "<255128000>"},
        {"0xA1 inside a definition", "\xA2" "12\xA1" "345678 x",
         "def:12\xA1" "345678/10 [ x]", "3 ", "<12\xA1" "345678>"},
        {"0xA2 as an attribute digit", "\xA1\xA2" "255000000",
         "attr:0/2 [255000000]", "0 ", "<255000000>"},
        {"0xA1 as an attribute digit", "\xA1" "1\xA1\xA1" "2", "attr:1/2 attr:0/2 [2]", "1 0 ", ""},
        {"0xA2 inside a definition", "\xA2" "1\xA2" "3456789\xA2" "x",
         "def:1\xA2" "3456789/10 def:x/2 ", "", "<1\xA2" "3456789><x>"},
        {"markers at the end", "x\xA1", "[x]attr:0/1 ", "0 ", ""},
        {"a definition at the end", "x\xA2", "[x]def:/1 ", "", "<>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanned(c.line), c.forward) << c.what;
        EXPECT_EQ(reservations(c.line), c.reserved) << c.what;
        EXPECT_EQ(definitions(c.line), c.defined) << c.what;
    }
}

TEST(ColourCodes, ColourAfterALine) {
    SlotTable slots;
    // A definition selects the attribute whose slot holds its text, so "255000000" gives 3; one
    // without a slot leaves the colour as the codes before it set it.
    slots.entry(3) = "255000000";
    const struct {
        const char* what;
        std::string line;
        int after;
    } cases[] = {
        {"no code keeps the colour", "text", 7},
        {"the last code counts", "\xA1" "2 x \xA2" "255000000 y", 3},
        {"an unmatched definition keeps the colour", "\xA1" "2 \xA2" "000255000", 2},
        {"an unmatched definition alone", "\xA2" "000255000", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(colour_after(c.line, 7, slots), c.after) << c.what;
}

}  // namespace
}  // namespace viewer
