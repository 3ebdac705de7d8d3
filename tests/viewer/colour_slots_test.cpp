/*
 * Tests the way from colour definitions in a text to the colours on the console. Slot assignment
 * gives each new definition text the lowest free entry of a table of fifteen, passing over entries
 * that hold the reserved mark, and sets an overflow flag when none is left. The palette made from
 * the table is then written to the DAC entries that the attribute registers point to, and can be
 * saved and restored. Later tests check the overflow report and compare assignment after a load in
 * several pieces with a plain serial model.
 */
#include "viewer/colour_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/model_console.h"
#include "viewer/file/loader.h"
#include "tests/console/next_write.h"

namespace viewer {
namespace {

using console::Rgb6;

constexpr std::string_view overflow_message =
    "Dieser Text kann nicht korrekt gezeigt werden, da er mehr als 15 Farben nutzt!";

// Nothing is padded: after a text shorter than nine bytes, whatever follows on the line is read as
// part of it, so short texts have to stand at a line's end.
std::string definition(std::string_view text) { return "\xa2" + std::string(text); }

// A slot table with the given attributes reserved, as the loader leaves it.
SlotTable reserved(std::initializer_list<int> attributes) {
    SlotTable slots;
    for (int a : attributes) slots.entry(a) = reserved_mark;
    return slots;
}

// Every DAC entry, to show that a step changed none.
std::array<console::Rgb6, 256> dac_of(const console::VideoPalette& palette) {
    // All 256 entries are compared, not only those the sixteen attributes show, so a write to a
    // wrong index is noticed as well.
    std::array<console::Rgb6, 256> entries;
    for (int i = 0; i < 256; ++i) entries[static_cast<std::size_t>(i)] = palette.dac_entry(i);
    return entries;
}

std::string row_text(const console::TextScreen& screen, int row) {
    std::string text;
    for (int column = 1; column <= console::screen_columns; ++column) {
        text += static_cast<char>(screen.cell(row, column).glyph);
    }
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ColourSlots : public ::testing::Test {
protected:
    // Assigns the slots and programs the console's DAC from the palette that comes of it.
    bool assign(const std::vector<std::string>& lines) {
        // Starts from whatever slots_ holds, so a test sets its reservations before this call. The
        // filled table is kept for the checks that follow.
        SlotAssignment assignment = assign_slots(LineStore::from_lines(lines), slots_);
        slots_ = assignment.slots;
        palette_ = assignment.palette;
        program_palette(palette_, console_);
        return assignment.overflow;
    }
    Rgb6 colour(int attribute) const { return console_.palette().colour_of(attribute); }

    console::ModelConsole console_;
    SlotTable slots_;
    FilePalette palette_;
};

TEST_F(ColourSlots, DefinitionsSkipReservedSlotsInOrderOfFirstAppearance) {
    slots_ = reserved({1, 3});
    // Slots 1 and 3 are reserved, so the first text goes to 2 and the second to 4. The first
    // text's repeat on the next line takes nothing, and the third text goes to 5.
    EXPECT_FALSE(assign({"a " + definition("000000001") + " b " + definition("000000002"),
                         definition("000000001") + definition("000000003")}));
    EXPECT_EQ(slots_.entry(1), "!");
    EXPECT_EQ(slots_.entry(2), "000000001");
    EXPECT_EQ(slots_.entry(3), "!");
    EXPECT_EQ(slots_.entry(4), "000000002");
    EXPECT_EQ(slots_.entry(5), "000000003");
    EXPECT_EQ(slots_.entry(6), "");
}

struct DacCase {
    std::string text;
    Rgb6 kept;  // what a six-bit DAC holds after the write
};

TEST_F(ColourSlots, ProgramsTheDacFromTheDefinitionText) {
    // Each group of three is read as a number, divided by four and cut to six bits: 999 gives 249,
    // kept as 57. Reading stops at a character that is no digit, so "12a" counts as 12, and "-9x"
    // gives -2, which is 254 as a byte. Blue comes from the last three characters: "12345" is read
    // as 123, 45 and 345, and "25" gives its value to red and blue with green left 0.
    const std::vector<DacCase> cases = {
        {"255255255", {63, 63, 63}}, {"000000000", {0, 0, 0}},
        {"128064032", {32, 16, 8}},  {"999000000", {249 & 0x3F, 0, 0}},
        {"12a4x5-9x", {3, 1, 254 & 0x3F}},
        {"12345", {30, 11, 86 & 0x3F}},  // cut short by its line end: groups overlap
        {"25", {6, 0, 6}},
        {"7", {1, 0, 1}},
    };
    std::vector<std::string> lines;
    // One definition to a line, so that the short texts end where their line ends; case i then
    // lands in slot i + 1.
    for (const auto& c : cases) lines.push_back("x" + definition(c.text));
    EXPECT_FALSE(assign(lines));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        EXPECT_EQ(slots_.entry(slot), cases[i].text);
        EXPECT_EQ(palette_.dac(slot), cases[i].kept) << cases[i].text;
        EXPECT_EQ(colour(slot), cases[i].kept) << cases[i].text;
    }
    // The 8-bit form of each colour, and the text mode's colours where no slot was filled.
    EXPECT_EQ(palette_.shown(1), (console::Rgb8{255, 255, 255}));
    // The six-bit parts 32, 16 and 8 widen to 0x82, 0x41 and 0x20. Multiplying by four alone would
    // give 0x80 for the first and leave white at 252.
    EXPECT_EQ(palette_.rgb(3), 0x824120u);
    const console::VideoPalette standard;
    // The eight cases fill slots 1 to 8, so 0, 9 and 15 have no definition and keep the standard
    // colours.
    for (int a : {0, 9, 15}) {
        EXPECT_FALSE(palette_.programmed(a)) << a;
        EXPECT_EQ(palette_.dac(a), standard.colour_of(a)) << a;
    }
}

// With slots 1 to 5 reserved the definition takes slot 6, the attribute whose number and DAC index
// differ.
TEST_F(ColourSlots, AskTheAttributeRegistersEachTime) {
    // Attribute 6 shows DAC 20 in the standard palette, not DAC 6.
    slots_ = reserved({1, 2, 3, 4, 5});
    const Rgb6 dac6_before = console_.palette().dac_entry(6);
    assign({definition("255000000")});
    EXPECT_EQ(console_.palette().dac_entry(20), (Rgb6{63, 0, 0}));
    EXPECT_EQ(console_.palette().dac_entry(6), dac6_before);
}

TEST_F(ColourSlots, RepeatedDefinitionTakesOneSlot) {
    std::vector<std::string> lines(100, "t" + definition("010020030") + "u");
    EXPECT_FALSE(assign(lines));
    EXPECT_EQ(slots_.entry(1), "010020030");
    EXPECT_EQ(slots_.entry(2), "");
}

TEST_F(ColourSlots, TextsAreComparedNotColours) {
    // 255 and 254 both become 63 when divided by four, so two slots end up showing one colour.
    EXPECT_FALSE(assign({definition("255000000") + definition("254000000")}));
    EXPECT_EQ(slots_.entry(1), "255000000");
    EXPECT_EQ(slots_.entry(2), "254000000");
    EXPECT_EQ(colour(1), colour(2));
}

TEST_F(ColourSlots, InnerMarkerBelongsToTheText) {
    // The text is nine bytes with the second 0xA2 among them. The search goes on after the ninth,
    // so that marker opens no definition of its own and slot 3 stays free.
    const std::string text = "12\xa2" "456789";
    EXPECT_FALSE(assign({definition(text) + definition("000000063")}));
    EXPECT_EQ(slots_.entry(1), text);
    EXPECT_EQ(slots_.entry(2), "000000063");
    EXPECT_EQ(slots_.entry(3), "");
}

TEST_F(ColourSlots, MarkerAfterAnAttributeCodeStillOpensADefinition) {
    // The forward scan would take this 0xA2 as the attribute digit, but assignment looks for 0xA2
    // alone and still gives the text a slot.
    EXPECT_FALSE(assign({"\xa1\xa2" "001002003"}));
    EXPECT_EQ(slots_.entry(1), "001002003");
}

TEST_F(ColourSlots, EmptyTextAtLineEndEqualsAFreeEntry) {
    // The lookup of an empty text matches the first free entry, so it counts as already present:
    // no slot is used and no overflow is raised.
    EXPECT_FALSE(assign({"abc" + definition("")}));
    for (int a = 1; a <= slot_count; ++a) EXPECT_EQ(slots_.entry(a), "") << a;
}

TEST_F(ColourSlots, EmptyTextAtLineEndOverflowsAFullTable) {
    // With no free entry left the empty text matches nothing, so the same line that was harmless
    // before now overflows.
    for (int a = 1; a <= slot_count; ++a) slots_.entry(a) = reserved_mark;
    EXPECT_TRUE(assign({"abc" + definition("")}));
}

TEST_F(ColourSlots, OneCharacterTextEqualsTheReservedMark) {
    // The lookup compares plain texts, so "!" is found in the reserved slot 1 and takes no slot of
    // its own.
    slots_ = reserved({1});
    EXPECT_FALSE(assign({definition("!")}));
    EXPECT_EQ(slots_.entry(2), "");
}

TEST_F(ColourSlots, FullTableSetsTheFlagButStillKnowsItsTexts) {
    slots_ = reserved({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    const auto before = dac_of(console_.palette());
    EXPECT_TRUE(assign({"text " + definition("255255255")}));
    EXPECT_EQ(dac_of(console_.palette()), before);
}

TEST_F(ColourSlots, FourteenFreeSlotsAndTwentyDefinitions) {
    slots_ = reserved({7});
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i) lines.push_back(definition("000000" + std::to_string(100 + i)));
    EXPECT_TRUE(assign(lines));
    int text = 101;
    for (int a = 1; a <= slot_count; ++a) {
        if (a == 7) continue;
        EXPECT_EQ(slots_.entry(a), "000000" + std::to_string(text++)) << a;
    }
    // Texts 101 to 114 filled the fourteen free slots in order, which leaves the counter at 115;
    // the six later ones found no room.
    EXPECT_EQ(text, 115);
}

TEST_F(ColourSlots, LinesWithoutDefinitionsChangeNoDacEntry) {
    const auto before = dac_of(console_.palette());
    EXPECT_FALSE(assign({"plain", "", "\xa1" "c code"}));
    EXPECT_EQ(dac_of(console_.palette()), before);
}

TEST(OverflowReport, WritesTheMessageAndTakesOneKey) {
    console::ModelConsole console;
    // Two keys are queued so that the checks can tell one key taken from the whole queue emptied.
    console.press("x");
    console.press("y");
    report_overflow(true, console);
    EXPECT_EQ(row_text(console.screen(), 1), overflow_message);
    EXPECT_EQ(console::next_write(console.screen()).row, 2);
    EXPECT_EQ(console.screen().cursor_column(), 1);
    EXPECT_EQ(console.keys_waited(), 1u);
    EXPECT_EQ(console.keys_left(), 1u);
}

TEST(OverflowReport, SilentWithoutOverflow) {
    console::ModelConsole console;
    report_overflow(false, console);
    EXPECT_EQ(row_text(console.screen(), 1), "");
    EXPECT_EQ(console.keys_waited(), 0u);
}

TEST(OverflowReport, FifteenCodesAndOneDefinitionShowTheReport) {
    console::ModelConsole console;
    console.press("x");
    SlotTable slots = reserved({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    const bool overflow =
        assign_slots(LineStore::from_lines({definition("100100100")}), slots).overflow;
    report_overflow(overflow, console);
    EXPECT_EQ(row_text(console.screen(), 1), overflow_message);
    EXPECT_EQ(console.keys_waited(), 1u);
}

TEST(Palette, RestoreWritesBackAllFifteenEntries) {
    console::ModelConsole console;
    std::vector<Rgb6> start;
    for (int a = 1; a <= slot_count; ++a) start.push_back(console.palette().colour_of(a));
    const SavedPalette saved = save_palette(console);
    // Row a - 1 belongs to attribute a, so row 14 is attribute 15, white at full six-bit strength.
    EXPECT_EQ(saved.rows[14], (std::array<std::uint16_t, 3>{63, 63, 63}));

    program_palette(
        assign_slots(LineStore::from_lines({definition("001002003") + definition("255255000")}), {})
            .palette,
        console);
    // The two definitions changed attributes 1 and 2; this changes the other thirteen, so an entry
    // that restoring skipped would show.
    for (int a = 3; a <= slot_count; ++a) {
        console.write_dac(console.dac_index(a), 1, 2, 3);
    }
    restore_palette(saved, console);
    for (int a = 1; a <= slot_count; ++a) {
        EXPECT_EQ(console.palette().colour_of(a), start[static_cast<std::size_t>(a - 1)]) << a;
    }
}

TEST(Palette, SaveReadsThroughTheAttributeRegisters) {
    console::ModelConsole console;
    // Entries 20 and 6 get different values, so a save that took the attribute number for the DAC
    // index would read 9, 9, 9.
    console.write_dac(20, 1, 2, 3);  // what attribute 6 shows
    console.write_dac(6, 9, 9, 9);
    const SavedPalette saved = save_palette(console);
    EXPECT_EQ(saved.rows[5], (std::array<std::uint16_t, 3>{1, 2, 3}));
}

// Entries are found by their whole text, its length included, a difference in any byte
// telling them apart.
TEST(SlotTable, FindsTheEntryOfTheWholeText) {
    SlotTable slots;
    // The texts differ from the first in their last, first or a middle byte, or only in length, so
    // a lookup that compares just part of a text picks a wrong entry.
    const std::vector<std::string> texts = {"255000000", "25500000", "!", "255000001",
                                            "355000000", "255010000", "2550000", "12"};
    for (std::size_t i = 0; i < texts.size(); ++i) slots.entry(static_cast<int>(i + 1)) = texts[i];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(slots.find(texts[i]), static_cast<int>(i + 1)) << texts[i];
    }
    EXPECT_EQ(slots.find(""), 9);  // the first free entry
    for (const std::string missing : {"255000002", "25500001", "2550000000", "1", "13"}) {
        EXPECT_EQ(slots.find(missing), 0) << missing;
    }
}

// Slot assignment as the file's own order has it: every definition of every line in turn,
// repeats included, against the table.
struct SerialAssignment {
    SlotTable slots;
    bool overflow = false;
};

// The model that the real assignment is measured against, kept simple on purpose: one pass, no
// text remembered outside the table. The table comes by value, so the caller's stays as the loader
// left it.
SerialAssignment assign_every_definition(const LineStore& lines, SlotTable slots) {
    bool overflow = false;
    for (LineNumber i = 1; i <= lines.count(); ++i) {
        const std::string_view line = lines.line(i);
        // Each step skips the marker and its nine bytes, so a 0xA2 inside a text opens nothing.
        // Near the line's end substr shortens the text, and a start past the end makes find return
        // npos.
        for (std::size_t p = line.find('\xa2'); p != std::string_view::npos;
             p = line.find('\xa2', p + 10)) {
            const std::string_view text = line.substr(p + 1, 9);
            if (slots.find(text) != 0) continue;
            int free = 0;
            // Counting down leaves the lowest free entry in `free`; 0 means that none is free, as
            // slots start at 1.
            for (int a = slot_count; a >= 1; --a) {
                if (slots.entry(a).empty()) free = a;
            }
            if (free == 0) {
                overflow = true;
            } else {
                slots.entry(free) = text;
            }
        }
    }
    return {slots, overflow};
}

// A file of `lines` lines whose definitions are drawn from `texts`, the k-th of them not
// before line k * `spread`: texts repeat within and across the pieces of a parallel load,
// and some first appear late. `codes` stand at the end.
std::string file_of(const std::vector<std::string>& texts, int lines, int spread,
                    const std::string& codes) {
    std::string bytes;
    std::uint32_t random = 12345;
    for (int line = 0; line < lines; ++line) {
        bytes += "Zeile " + std::to_string(line);
        const int known = std::min<int>(static_cast<int>(texts.size()), line / spread + 1);
        for (int k = 0; k < 3; ++k) {
            // A fixed seed and unsigned arithmetic, which wraps by definition, give the same file
            // on every run.
            random = random * 1103515245 + 12345;
            const std::string& text = texts[(random >> 16) % static_cast<std::uint32_t>(known)];
            // A short text is closed by a line end, or " Farbe" would be read as part of it. Such
            // a file therefore has more lines than `lines`.
            bytes += " \xa2" + text + (text.size() < 9 ? "\r\n" : " Farbe");
        }
        bytes += "\r\n";
    }
    return bytes + codes;
}

std::vector<std::string> numbered_texts(int count) {
    std::vector<std::string> texts;
    // Three zeros and a six-digit number make exactly nine bytes, the full length of a
    // definition's text.
    for (int i = 0; i < count; ++i) texts.push_back("000" + std::to_string(100000 + i));
    return texts;
}

// The loader keeps of each piece only its distinct texts; assigned, they fill the same
// slots in the same order and raise the same flag as every definition of the file taken in
// turn, in however many pieces the file was cut.
TEST(DistinctDefinitions, FillTheSlotsAsEveryDefinitionInTurn) {
    std::vector<std::string> short_texts = numbered_texts(17);
    short_texts.insert(short_texts.begin() + 3, "");   // 0xA2 at the end of a line
    short_texts.insert(short_texts.begin() + 5, "!");  // as long as the reserved mark
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"few colours", file_of(numbered_texts(9), 20000, 1, "")},
        {"more colours than slots", file_of(numbered_texts(40), 20000, 400, "\xa1" "1 \xa1" "3")},
        {"short texts among them", file_of(short_texts, 20000, 900, "\xa1" "5")},
        {"every slot reserved", file_of(numbered_texts(5), 5000, 1, "\xa1" "123456789ABCDEF")},
    };
    for (const Case& c : cases) {
        for (const std::size_t pieces : {1, 2, 5, 16}) {
            LineStore lines;
            SlotTable slots;
            // The load also marks the reserved attributes in `slots`, and both assignments below
            // start from that table. Codes at the very end of the file thus count for definitions
            // on its first lines.
            ASSERT_TRUE(load_bytes(c.bytes, "t.txt", lines, slots, pieces)) << c.what;
            const SerialAssignment serial = assign_every_definition(lines, slots);
            const SlotAssignment assignment = assign_slots(lines, slots);
            const std::string what = std::string(c.what) + ", " + std::to_string(pieces) + " pieces";
            EXPECT_EQ(assignment.overflow, serial.overflow) << what;
            EXPECT_EQ(assignment.slots.entries, serial.slots.entries) << what;
        }
    }
}

}  // namespace
}  // namespace viewer
