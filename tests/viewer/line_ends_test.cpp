#include "viewer/file/line_ends.h"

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

// A large file is searched in pieces at once: the first carriage return or end of data
// decides, whichever pieces they lie in.
TEST(LineEnds, DecidesAlikeInPieces) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    constexpr std::size_t none = std::string::npos;
    struct Case {
        const char* what;
        std::size_t carriage_return;
        std::size_t end_of_data;
        bool line_feeds;
    };
    const std::vector<Case> cases = {
        {"neither", none, none, true},
        {"CR in the last byte", 40 * mib - 1, none, false},
        {"end of data, then a CR in a later piece", 30 * mib, 15 * mib, true},
        {"CR, then the end of data in a later piece", 15 * mib, 30 * mib, false},
        {"CR right before the end of data", 20 * mib, 20 * mib + 1, false},
        {"end of data right before a CR", 20 * mib + 1, 20 * mib, true},
    };
    for (const Case& c : cases) {
        std::string data(40 * mib, 'x');
        data[1] = '\n';
        if (c.carriage_return != none) data[c.carriage_return] = '\r';
        if (c.end_of_data != none) data[c.end_of_data] = '\x1a';
        EXPECT_EQ(ends_with_line_feed(data), c.line_feeds) << c.what;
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

// True when the watch, shown `data` a little more at a time, ever tells a too-long line.
bool watch_tells(const std::string& data, std::size_t step) {
    LongLineWatch watch(longest);
    for (std::size_t shown = step;; shown += step) {
        if (watch.too_long(std::string_view(data).substr(0, shown))) return true;
        if (shown >= data.size()) return false;
    }
}

// The watch never takes a line that loads for a too-long one, wherever its bytes fall in
// the blocks and reads, and tells one that is too long once more bytes have come.
TEST(LongLineWatch, TellsOnlyLinesSureToBeTooLong) {
    const std::string longest_line(longest, 'x');
    const std::string too_long(longest + 2, 'x');
    std::string more;
    for (int i = 0; i < 1000; ++i) more += "y\r\n";
    struct Case {
        const char* what;
        std::string data;
        bool tells;
    };
    for (std::size_t shift = 0; shift < 70; ++shift) {
        const std::string head(shift, 'h');
        const std::vector<Case> cases = {
            {"longest lines", head + "\r\n" + longest_line + "\r\n" + longest_line + "\r" +
                                  longest_line + "\r\n" + more, false},
            {"too long after CR LF", head + "\r\n" + too_long + "\r\n" + more, true},
            {"too long after CR", head + "\r" + too_long + "\r" + more, true},
            {"a line that goes on", head + "\r\n" + std::string(longest + 70, 'x'), true},
            {"no line end in the first line", head + too_long, true},
            {"line feeds but no CR at first", head + "\n" + too_long + "\r" + more, false},
            {"short", head + "\r" + std::string(longest - 2, 'x'), false},
        };
        for (const Case& c : cases) {
            for (const std::size_t step : {std::size_t{1} << 20, std::size_t{61}}) {
                EXPECT_EQ(watch_tells(c.data, step), c.tells) << c.what << ", shift " << shift
                                                              << ", step " << step;
            }
        }
    }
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
