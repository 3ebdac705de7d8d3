#include "viewer/file/line_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "viewer/file/loader.h"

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

// Marked lines far apart, at the edges of the words of 64 lines and of the groups of 4096
// that the search steps over: every line finds the same as a look at each line above.
TEST(LineStore, FindsTheLastMarkedLineAboveFarAway) {
    const std::vector<std::size_t> marked = {1, 63, 64, 65, 4096, 4097, 4160, 70000, 150000};
    std::vector<std::string> lines(150001, "plain");
    for (const std::size_t line : marked) lines[line - 1] = "\xa1" "c";
    const LineStore store = LineStore::from_lines(lines);
    LineNumber expected = 0;
    for (LineNumber line = 1; line <= store.count() + 2; ++line) {
        ASSERT_EQ(store.last_marked_line_before(line), expected) << line;
        if (holds_marker(store.line(line))) expected = line;
    }
}

TEST(LineStore, KeepsTheDistinctDefinitionTextsInOrder) {
    // An 0xA2 inside the text before it belongs to that text; a line end cuts a text short.
    const LineStore store = LineStore::from_lines(
        {"a\xA2" "123456789\xA2" "1", "plain", "\xA2" "12", "\xA2" "1234\xA2" "56789xyz", "\xA2",
         "\xA2" "12", "\xA2" "123456789"});
    std::vector<std::string> texts;
    for (const DefinitionText& definition : store.definitions()) {
        texts.emplace_back(definition.view());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"123456789", "1", "12", "1234\xA2" "5678", ""}));
}

// 30000 lines of many lengths, empty ones too, with line ends of one byte and of two, so
// that a line's place follows from both: the file's bytes and the lines' texts.
struct NumberedLines {
    std::string bytes;
    std::vector<std::string> texts;
};
NumberedLines numbered_lines() {
    NumberedLines lines;
    for (int i = 0; i < 30000; ++i) {
        const auto length = static_cast<std::size_t>(i % 97);
        std::string line = i % 89 == 3 ? "" : std::to_string(i) + std::string(length, 'x');
        if (i % 1234 == 5) line += "\xA1" "3";
        // A line feed of its own is a character of its line.
        if (i % 51 == 7 && !line.empty()) line += "\n";
        lines.bytes += line + (i % 3 == 0 ? "\r" : "\r\n");
        lines.texts.push_back(line);
    }
    return lines;
}

// A file cut in pieces keeps each piece's index: every line is found through the piece
// that holds it, however the pieces and the blocks of 4096 lines fall.
TEST(LineStore, FindsEachLineInThePieceThatHoldsIt) {
    const auto [bytes, texts] = numbered_lines();
    for (const std::size_t pieces : {1, 7, 40}) {
        LineStore store;
        SlotTable slots;
        ASSERT_TRUE(load_bytes(bytes, "t.txt", store, slots, pieces));
        ASSERT_EQ(store.count(), 30000);
        for (LineNumber i = 1; i <= store.count(); ++i) {
            ASSERT_EQ(store.line(i), texts[static_cast<std::size_t>(i - 1)])
                << "line " << i << ", " << pieces << " pieces";
        }
        for (const auto& [first, end] : {std::pair<LineNumber, LineNumber>{1, 30001}, {4090, 8200},
                                        {-5, 3}, {29999, 40000}, {12, 12}}) {
            LineNumber expected = std::max<LineNumber>(first, 1);
            store.visit_lines(first, end, [&](LineNumber i, std::string_view line, bool marked) {
                EXPECT_EQ(i, expected++);
                EXPECT_EQ(line, store.line(i));
                EXPECT_EQ(marked, store.is_marked(i));
                EXPECT_EQ(marked, holds_marker(line));
            });
            EXPECT_EQ(expected, std::max<LineNumber>(std::min<LineNumber>(end, 30001), std::max<LineNumber>(first, 1)))
                << first << ".." << end << ", " << pieces << " pieces";
        }
    }
}

// The first line from an offset, as a rendition's ranges begin: found among the kept
// offsets of the piece that holds it, the same as a look at every line's start.
TEST(LineStore, FindsTheFirstLineThatStartsFromAnOffset) {
    const NumberedLines numbered = numbered_lines();
    for (const std::size_t pieces : {1, 7, 40}) {
        LineStore store;
        SlotTable slots;
        ASSERT_TRUE(load_bytes(numbered.bytes, "t.txt", store, slots, pieces));
        std::vector<std::size_t> starts;
        for (LineNumber i = 1; i <= store.count(); ++i) {
            starts.push_back(static_cast<std::size_t>(store.line(i).data() - store.arena().data()));
        }
        const auto first_from = [&](std::size_t offset) {
            return static_cast<LineNumber>(std::lower_bound(starts.begin(), starts.end(), offset) -
                                           starts.begin()) + 1;
        };
        std::vector<std::size_t> offsets = {0, store.arena().size(), store.arena().size() + 5};
        for (const std::size_t start : starts) {
            for (const std::size_t near : {start - 1, start, start + 1}) offsets.push_back(near);
        }
        for (const std::size_t offset : offsets) {
            ASSERT_EQ(store.first_line_from(offset), first_from(offset))
                << "offset " << offset << ", " << pieces << " pieces";
        }
    }
}

TEST(LinePiece, RefusesALineItCannotHold) {
    struct Case {
        const char* what;
        std::size_t offset;  // of the second line, after one of 10 bytes at 0
        std::size_t length;
        bool held;
    };
    const std::vector<Case> cases = {
        {"right after the line before", 10, 5, true},
        {"after a line end of three bytes", 13, 5, true},
        {"after four bytes", 14, 5, false},
        {"inside the line before", 9, 5, false},
        {"as long as the index holds", 12, longest_indexed_line, true},
        {"longer than that", 12, longest_indexed_line + 1, false},
    };
    for (const Case& c : cases) {
        LinePiece piece;
        piece.add_line(0, 10, false);
        if (c.held) {
            piece.add_line(c.offset, c.length, false);
            EXPECT_EQ(piece.offset_of(1), c.offset) << c.what;
            EXPECT_EQ(piece.length_of(1), c.length) << c.what;
        } else {
            EXPECT_THROW(piece.add_line(c.offset, c.length, false), std::length_error) << c.what;
        }
    }
}

}  // namespace
}  // namespace viewer
