#include "viewer/line_ends.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <string>
#include <vector>

namespace viewer {
namespace {

constexpr std::size_t longest = 1006;

bool ends_with_line_feed(std::string_view data) {
    return line_end_rule_of(data, longest).end == line_feed;
}

// A file ends its lines with line feeds only when its data holds no carriage return and
// some line feed; the bytes from the first 0x1A on are no part of it.
TEST(LineEnds, LineFeedsEndTheLinesOnlyWithoutAnyCarriageReturn) {
    const std::string far(200000, 'x');  // past the slices the search looks at in turn
    struct Case {
        const char* what;
        std::string data;
        bool line_feeds;
    };
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"no line end at all", "abc", false},
        {"line feeds only", "abc\ndef\n", true},
        {"CR LF", "abc\r\ndef\r\n", false},
        {"CR alone", "abc\rdef", false},
        {"one CR among line feeds", "a\nb\nc\rd\n", false},
        {"CR far on", "a\n" + far + "\r", false},
        {"CR after the end of data", "a\nb\x1a\r", true},
        {"CR after the end of data far on", "a\n" + far + "\x1a\r", true},
        {"line feed only after the end of data", "ab\x1a\n", false},
        {"CR right before the end of data", "a\nb\r\x1a", false},
        {"end of data first", "\x1a\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ends_with_line_feed(c.data), c.line_feeds) << c.what;
    }
}

// A first line without a line end of either kind is too long for both rules: nothing after
// it is read to choose between them, however large the file.
TEST(LineEnds, LooksNoFurtherThanALongFirstLine) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = 3 * page;
    char* const block = static_cast<char*>(
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(block, MAP_FAILED);
    std::memset(block, 'x', page);
    // A look past the first page faults.
    ASSERT_EQ(mprotect(block + page, size - page, PROT_NONE), 0);
    EXPECT_FALSE(ends_with_line_feed({block, size}));
    munmap(block, size);
}

// Under each rule, where the line that holds a position ends, its line end included.
TEST(LineEnds, FindsTheLineEndNearAPosition) {
    const std::string dos = "ab\ncd\r\nef\rgh";
    EXPECT_EQ(after_line_end_near(dos, 0, 100, dos_line_ends), 7U);
    EXPECT_EQ(after_line_end_near(dos, 7, 100, dos_line_ends), 10U);
    EXPECT_EQ(after_line_end_near(dos, 10, 100, dos_line_ends), std::string::npos);
    EXPECT_EQ(after_line_end_near(dos, 0, 5, dos_line_ends), std::string::npos);
    const std::string unix_file = "ab\n\ncd\r";
    EXPECT_EQ(after_line_end_near(unix_file, 0, 100, unix_line_ends), 3U);
    EXPECT_EQ(after_line_end_near(unix_file, 3, 100, unix_line_ends), 4U);
    EXPECT_EQ(after_line_end_near(unix_file, 4, 100, unix_line_ends), std::string::npos);
}

}  // namespace
}  // namespace viewer
