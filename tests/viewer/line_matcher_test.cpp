#include "viewer/search/line_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {
namespace {

// Code page 437 bytes of the letters the cases need.
const std::string a_umlaut = "\x84";
const std::string capital_a_umlaut = "\x8E";
const std::string u_umlaut = "\x81";
const std::string capital_u_umlaut = "\x9A";
const std::string sharp_s = "\xE1";

LineMatcher matcher_for(std::u32string_view text) { return LineMatcher(text, cp437_glyphs()); }

TEST(LineMatcher, MatchesTheTextThePageShows) {
    const struct {
        std::u32string text;
        std::string line;
        bool found;
    } cases[] = {
        {U"Rechnung", "Ihre Rechnung vom Mai", true},
        // Codes split the word; the page shows it whole.
        {U"Rechnung", "Ihre Rech\xA1" "cnung vom Mai", true},
        {U"Rechnung", "Ihre R\xA2" "255000000echnung", true},
        {U"Rechnung", "\xA1" "aRe\xA1" "2ch\xA2" "001002003\xA1" "fnung", true},
        // The characters of a code are not shown, so they are not found either.
        {U"255", "Farbe \xA2" "255000000rot", false},
        {U"code", "\xA1" "code", false},
        {U"ode", "\xA1" "code", true},
        // A definition cut short by the end of its line takes the rest with it.
        {U"rot", "Farbe \xA2" "25rot", false},
        // The marker bytes' own glyphs never show: those bytes always open a code.
        {U"\u00ED", "\xA1" "1Text", false},
        {U"\u00F3", "\xA2" "123456789Text", false},
        // Smart case: small letters find either case, a capital only itself.
        {U"rechnung", "RECHNUNG", true},
        {U"Rechnung", "rechnung", false},
        {U"RECHNUNG", "Rechnung", false},
        {U"r\u00FCck", "R" + capital_u_umlaut + "CK", true},
        {U"r\u00FCck", "r" + u_umlaut + "ck", true},
        {U"\u00E4rger", capital_a_umlaut + "rger", true},
        {U"\u00C4rger", a_umlaut + "rger", false},
        {U"\u00C4rger", capital_a_umlaut + "rger", true},
        // ß is a letter of its own: no capital, and no "ss".
        {U"stra\u00DFe", "Stra" + sharp_s + "e", true},
        {U"stra\u00DFe", "Strasse", false},
        {U"strasse", "Stra" + sharp_s + "e", false},
        // Literal text: no character is special.
        {U"a.c", "abc", false},
        {U"a.c", "a.c", true},
        {U"*", "5 * 3", true},
        // Box characters are found by their glyphs.
        {U"\u2500\u2500", "\xC4\xC4\xC4", true},
        {U"x", "", false},
        {U"", "anything", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matcher_for(c.text).matches(c.line), c.found)
            << testing::PrintToString(c.line);
    }
}

TEST(LineMatcher, FindsEveryMatchInVisibleCharacters) {
    const LineMatcher ab = matcher_for(U"ab");
    // Visible: "xab" "ab" "Ab" -> matches at 1, 3 and 5 (case does not count).
    EXPECT_EQ(ab.matches_in("x\xA1" "2ab\xA2" "123456789abAb"),
              (std::vector<VisibleRange>{{1, 2}, {3, 2}, {5, 2}}));
    // Matches do not overlap: "aaaa" holds two of "aa".
    EXPECT_EQ(matcher_for(U"aa").matches_in("aaaaa"),
              (std::vector<VisibleRange>{{0, 2}, {2, 2}}));
    EXPECT_TRUE(matcher_for(U"Zz").matches_in("zz").empty());
}

TEST(LineMatcher, TheCodePageIsAValue) {
    // A code page whose byte 0x41 shows as Greek alpha.
    ByteGlyphs glyphs = cp437_glyphs();
    glyphs[0x41] = U'\u03B1';
    const LineMatcher alpha(U"\u03B1\u03B2", glyphs);
    glyphs[0x42] = U'\u0392';  // capital beta, paired with small beta
    const LineMatcher greek(U"\u03B1\u03B2", glyphs);
    EXPECT_FALSE(alpha.matches("AB"));
    EXPECT_TRUE(greek.matches("AB"));
    EXPECT_FALSE(LineMatcher(U"A", glyphs).matches("A"));
}

TEST(LineMatcher, TheAnchorIsTheRarestCharacterAndItsBytes) {
    const LineMatcher rechnung = matcher_for(U"Rechnung");
    EXPECT_EQ(rechnung.anchor(), 0u);
    EXPECT_EQ(rechnung.anchor_bytes(), (std::vector<unsigned char>{'R'}));
    const LineMatcher small = matcher_for(U"zeile");
    EXPECT_EQ(small.anchor(), 0u);
    EXPECT_EQ(small.anchor_bytes(), (std::vector<unsigned char>{'Z', 'z'}));
    // Counts from the file itself win over the guess: here "z" is everywhere and "e" rare.
    LineMatcher fitted = matcher_for(U"zeile");
    ByteCounts counts{};
    counts['z'] = counts['Z'] = counts['i'] = counts['l'] = 1000;
    counts['e'] = 3;
    fitted.fit_anchor_to(counts);
    EXPECT_EQ(fitted.anchor(), 1u);
    EXPECT_EQ(fitted.anchor_bytes(), (std::vector<unsigned char>{'E', 'e'}));
    EXPECT_TRUE(fitted.matches("Die Zeile"));
    EXPECT_FALSE(fitted.matches("Die Zelle"));
    // A character no byte shows cannot be in any line.
    EXPECT_TRUE(matcher_for(U"a\u4E00").anchor_bytes().empty());
    EXPECT_FALSE(matcher_for(U"a\u4E00").matches("a?"));
}

}  // namespace
}  // namespace viewer
