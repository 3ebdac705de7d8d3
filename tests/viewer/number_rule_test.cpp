/*
 * Checks, with tables of texts and expected results, how a text is read as a number and how that
 * number becomes one byte. The number is taken from the start of the text, whatever follows it,
 * and is 0 where none can be read. The byte comes from the same kind of text: rounded, divided by
 * 4, then cut to its low eight bits.
 */
#include "viewer/number_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace viewer {
namespace {

struct NumberCase {
    std::string text;
    double value;
};

// Spaces, tabs and line feeds before the number are skipped, but a carriage return is not. E or D
// counts as an exponent only when digits follow, so "1E+" is 1. Octal digits may follow &
// directly: &17 is 15.
TEST(NumberRule, LeadingNumbers) {
    const std::vector<NumberCase> cases = {
        {"255", 255},     {"003", 3},       {"12a", 12},       {"4x5", 4},
        {"-9x", -9},      {"+7", 7},        {"1 2", 1},        {"1.5", 1.5},
        {".5", 0.5},      {"5.", 5},        {"1.2.3", 1.2},    {"1E2", 100},
        {"1e2", 100},     {"1D2", 100},     {"1d-1", 0.1},     {"2E+1", 20},
        {"1E", 1},        {"1E+", 1},       {"1Ex", 1},        {"-.5E1", -5},
        {"  12", 12},     {"\t\n 7", 7},    {"\r7", 0},        {"- 5", 0},
        {"abc", 0},       {"-", 0},         {"", 0},           {"   ", 0},
        {".", 0},         {"E5", 0},        {"+", 0},          {"-0", 0},
        {"&HF", 15},      {"&hff", 255},    {"&H1G", 1},       {"&H", 0},
        {"&O17", 15},     {"&Q17", 15},     {"&q8", 0},        {"&B101", 5},
        {"&b12", 1},      {"&17", 15},      {"&8", 0},         {"&X7", 0},
        {"&", 0},         {" &H10", 16},    {"-&H1", 0},       {"0001", 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(NumberRule, HugeExponentsStayFinite) {
    EXPECT_TRUE(std::isinf(leading_number("1E400")));
    EXPECT_EQ(leading_number("1E-400"), 0);
    // A zero mantissa must give 0 however large the exponent; multiplying 0 by an infinite power
    // would give NaN and fail here.
    EXPECT_EQ(leading_number("0E999999999999999999999"), 0);
    EXPECT_TRUE(std::isinf(leading_number("-9E999999999999999999999")));
}

struct ComponentCase {
    std::string text;
    int byte;
};

// The division drops the fraction toward zero: "-9x" gives -9 / 4 = -2, whose low byte is 254,
// while "-3" gives 0.
TEST(NumberRule, DacComponents) {
    const std::vector<ComponentCase> cases = {
        {"000", 0},   {"003", 0},   {"004", 1},   {"128", 32},  {"254", 63}, {"255", 63},
        {"999", 249}, {"12a", 3},   {"4x5", 1},   {"-9x", 254}, {"123", 30}, {"45", 11},
        {"345", 86},  {"abc", 0},   {"", 0},      {"-4", 255},  {"-3", 0},   {"&HF", 3},
        // A half rounds to the even neighbour before the division: 9.5 is 10, 10.5 is 10.
        {"9.5", 2},   {"10.5", 2},  {"11.5", 3},  {"7.5", 2},   {"-4.5", 255}, {"3.9", 1},
        {"1E3", 250},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dac_component(c.text), c.byte) << '"' << c.text << '"';
    }
}

// At the lower end, -131068 / 4 is -32767, still in range, with low byte 0x01.
TEST(NumberRule, QuotientsBeyondSixteenBitsAreHeldAtTheRangeEnds) {
    // The quotient's low byte, with a quotient past the 16-bit range held at its end rather
    // than wrapped: 131072 / 4 is 32768, which would wrap to -32768 and give byte 0.
    const std::vector<ComponentCase> cases = {
        {"131068", 0xFF}, {"131072", 0xFF}, {"9E9", 0xFF},     {"1E400", 0xFF},
        {"9E99999999999", 0xFF}, {"&HFFFFFFFFFFFFFFFFFFFF", 0xFF},
        {"-131068", 0x01}, {"-131072", 0x00}, {"-131076", 0x00}, {"-9E9", 0x00},
        {"-1E400", 0x00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dac_component(c.text), c.byte) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace viewer
