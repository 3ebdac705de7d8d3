#include "viewer/slots/slot_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace viewer {
namespace {

// A definition text of nine digits, as files hold them.
std::string random_definition(std::mt19937& random) {
    std::uniform_int_distribution<int> digit('0', '9');
    std::string text(9, '0');
    for (char& c : text) c = static_cast<char>(digit(random));
    return text;
}

// Every entry and every other text asked for finds what a walk over the entries finds.
void expect_same_as_table(const SlotTable& slots, const std::vector<std::string>& others) {
    const SlotIndex index(slots);
    for (int a = 1; a <= slot_count; ++a) {
        EXPECT_EQ(index.find(slots.entry(a)), slots.find(slots.entry(a))) << "entry " << a;
    }
    for (const std::string& text : others) {
        EXPECT_EQ(index.find(text), slots.find(text)) << '"' << text << '"';
    }
}

// Texts that no table below holds in full, or that differ from an entry in one byte or in
// length only.
const std::vector<std::string> texts_asked = {
    "", "!", "0", "00000000", "000000000", "000000001", "100000000", "255255255",
    "25525525", std::string("\0\0\0\0\0\0\0\0\0", 9), "0123456789",
};

TEST(SlotIndex, FindsWhatTheTableFindsInFullTables) {
    std::mt19937 random(15);
    for (int table = 0; table < 500; ++table) {
        SlotTable slots;
        std::vector<std::string> others = texts_asked;
        for (int a = 1; a <= slot_count; ++a) {
            slots.entry(a) = random_definition(random);
            std::string near = slots.entry(a);
            near[8] = near[8] == '9' ? '0' : static_cast<char>(near[8] + 1);
            others.push_back(near);
            others.push_back(random_definition(random));
        }
        expect_same_as_table(slots, others);
    }
}

// Free entries and reserved ones share a text: the first attribute with it is found, also
// by a definition whose text is cut short to that text by its line end.
TEST(SlotIndex, FindsTheFirstOfEntriesThatShareATextAndShortTexts) {
    SlotTable slots;
    slots.entry(3) = "!";
    slots.entry(4) = "123456789";
    slots.entry(7) = "!";
    slots.entry(9) = "12345678";
    slots.entry(10) = "1";
    slots.entry(12) = std::string("\0\0\0", 3);
    expect_same_as_table(slots, {"12345678", "1234567", "1", "12", std::string(1, '\0'),
                                 std::string("\0\0\0", 3), "!!"});
    const SlotIndex index(slots);
    EXPECT_EQ(index.find(""), 1);
    EXPECT_EQ(index.find("!"), 3);
}

// An entry longer than any definition is found by texts as long only.
TEST(SlotIndex, FindsEntriesLongerThanDefinitions) {
    SlotTable slots;
    slots.entry(2) = "0123456789";
    slots.entry(5) = "012345678";
    expect_same_as_table(slots, {"0123456789", "012345678", "01234567890"});
}

}  // namespace
}  // namespace viewer
