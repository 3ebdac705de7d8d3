/*
 * Checks that find_line returns the match nearest to a start line in either direction, and nothing
 * once stopped or for an empty store. The direction test searches 100,000 lines through a helper
 * that also checks the progress counters; the other tests call find_line directly with their own
 * progress.
 */
#include "viewer/search/line_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {
namespace {

// More lines than one piece holds, so several threads share the search.
constexpr int many = 100'000;

// Numbers in `at` count from 1 and must lie in 1 to `many`: 40'000 fills index 39'999, and 0 would
// index outside the vector.
LineStore lines_with_words_at(const std::vector<int>& at) {
    std::vector<std::string> lines(many, "nichts als F\xA1" "2ll\xA2" "123456789text");
    // The code splits the word, so only a search of the visible text finds it.
    for (const int line : at) lines[static_cast<std::size_t>(line - 1)] = "die Rech\xA1" "2nung";
    return LineStore::from_lines(lines);
}

std::optional<LineNumber> find(const LineStore& lines, LineNumber from, SearchDirection direction) {
    const LineMatcher matcher(U"Rechnung", cp437_glyphs());
    SearchProgress progress;
    const auto found = find_line(lines, matcher, from, direction, progress);
    // Both counters must agree even when a match is found early or `from` lies outside the store.
    EXPECT_EQ(progress.lines_done.load(), progress.lines_to_search.load()) << "from " << from;
    return found;
}

TEST(LineSearch, FindsTheNearestLineInEitherDirection) {
    // Two matches within a few lines, which one walk over its lines takes in together.
    const LineStore lines = lines_with_words_at({7, 40'000, 40'010, 70'000, 99'999});
    const auto forward = SearchDirection::forward;
    const auto backward = SearchDirection::backward;
    // The start line itself counts: 7 forward finds 7, while 8 goes on to 40'000.
    const struct {
        LineNumber from;
        SearchDirection direction;
        std::optional<LineNumber> found;
    } cases[] = {
        {1, forward, 7},          {7, forward, 7},           {8, forward, 40'000},
        {40'001, forward, 40'010}, {40'011, forward, 70'000}, {70'001, forward, 99'999},
        {100'000, forward, std::nullopt},
        {many + 5, forward, std::nullopt},
        {many, backward, 99'999}, {99'998, backward, 70'000}, {69'999, backward, 40'010},
        {40'009, backward, 40'000},
        {6, backward, std::nullopt}, {0, backward, std::nullopt},
        {-3, forward, 7},
    };
    for (const auto& c : cases) {
        if (c.direction == forward) {
            EXPECT_EQ(find(lines, c.from, c.direction), c.found) << "forward from " << c.from;
        } else {
            EXPECT_EQ(find(lines, c.from, c.direction), c.found) << "backward from " << c.from;
        }
    }
}

TEST(LineSearch, AStoppedSearchFindsNothing) {
    const LineStore lines = lines_with_words_at({many - 1});
    const LineMatcher matcher(U"Rechnung", cp437_glyphs());
    SearchProgress progress;
    progress.stop = true;
    EXPECT_EQ(find_line(lines, matcher, 1, SearchDirection::forward, progress), std::nullopt);
}

TEST(LineSearch, AnEmptyStoreHoldsNoMatch) {
    const LineStore lines;
    const LineMatcher matcher(U"a", cp437_glyphs());
    SearchProgress progress;
    EXPECT_EQ(find_line(lines, matcher, 1, SearchDirection::forward, progress), std::nullopt);
    EXPECT_EQ(find_line(lines, matcher, 1, SearchDirection::backward, progress), std::nullopt);
}

}  // namespace
}  // namespace viewer
