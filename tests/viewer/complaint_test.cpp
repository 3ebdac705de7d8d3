/*
 * Checks that a text split into a Complaint gives the same text when joined again, how an error
 * stop is worded as a report, and that a Result tells its value from its failure.
 */
#include "viewer/errors/complaint.h"

#include <gtest/gtest.h>

#include "viewer/errors/result.h"

namespace viewer {
namespace {

TEST(Complaint, LinesOfATextAndBackAgain) {
    const struct {
        const char* text;
        std::size_t lines;
        bool open_end;
    } cases[] = {
        {"ctview: eins\nzwei\n", 2, false},
        {"eins\n\ndrei\n", 3, false},
        {"Error 53 in brief.txt", 1, true},
        {"eins\nzwei", 2, true},
        {"", 0, false},
    };
    for (const auto& c : cases) {
        const Complaint complaint = complaint_of(c.text, exit_no_terminal);
        EXPECT_EQ(complaint.lines.size(), c.lines) << c.text;
        // open_end keeps what the lines alone would lose: "eins\nzwei" and "eins\nzwei\n" both
        // have two lines, but only the first is open.
        EXPECT_EQ(complaint.open_end, c.open_end) << c.text;
        EXPECT_EQ(complaint.status, exit_no_terminal) << c.text;
        EXPECT_EQ(complaint_text(complaint), c.text);
    }
}

TEST(Complaint, AnErrorReportStaysOpen) {
    const Complaint report = error_report({75, "in Standardeingabe"});
    EXPECT_EQ(complaint_text(report), "Error 75 in Standardeingabe");
    EXPECT_TRUE(report.open_end);
    EXPECT_EQ(report.status, exit_error_stop);
    // An empty location must leave no blank behind the number.
    EXPECT_EQ(complaint_text(error_report({7, ""})), "Error 7");
}

TEST(Result, HoldsTheValueOrTheFailure) {
    const Result<int> value = 3;
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 3);
    const Result<int> stop = ErrorStop{53, "in x"};
    ASSERT_FALSE(stop);
    EXPECT_EQ(stop.failure().number, 53);
    EXPECT_TRUE(Result<Done>());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_FALSE((Result<Done, Complaint>(complaint_of("nein\n", exit_usage))));
}

}  // namespace
}  // namespace viewer
