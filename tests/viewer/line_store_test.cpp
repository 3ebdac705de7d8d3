#include "viewer/line_store.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(LineStore, NumbersLinesFromOneAndReadsEmptyOutside) {
    const LineStore store = LineStore::from_lines({"first", "", "third"});
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(store.line(1), "first");
    EXPECT_EQ(store.line(2), "");
    EXPECT_EQ(store.line(3), "third");
    EXPECT_EQ(store.line(0), "");
    EXPECT_EQ(store.line(4), "");
    EXPECT_EQ(store.line(-1), "");
}

TEST(LineStore, EmptyStore) {
    const LineStore store;
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.line(1), "");
    EXPECT_EQ(store.last_marked_line_before(1), 0);
}

TEST(LineStore, FindsTheLastMarkedLineAbove) {
    const LineStore store =
        LineStore::from_lines({"plain", "\xa1" "c", "plain", "x\xa2" "1", "plain", "plain"});
    const std::vector<std::pair<LineNumber, LineNumber>> cases = {
        {1, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 4}, {7, 4}, {100, 4},
    };
    for (const auto& [before, marked] : cases) {
        EXPECT_EQ(store.last_marked_line_before(before), marked) << before;
    }
}

}  // namespace
}  // namespace viewer
