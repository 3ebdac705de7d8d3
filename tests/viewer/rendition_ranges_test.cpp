#include "viewer/render/rendition_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "viewer/grammar/colour_codes.h"

namespace viewer {
namespace {

// Lines whose colour carries over many plain lines, with codes that set none between
// them: definitions without a slot, an attribute code cut off by its line's end (which
// selects 0) and lines of nothing but codes.
std::vector<std::string> carried_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line = "Zeile " + std::to_string(i);
        if (i % 400 == 123) line += "\xA1" + std::string(1, "0123456789abcdef"[i % 16]);
        if (i % 250 == 99) line += "\xA2" "000000009";  // no slot: the colour stays
        if (i % 900 == 450) line = "\xA2" "255128000";
        if (i == 2200) line += "\xA1";
        if (i % 7 == 3) line.clear();
        lines.push_back(line);
    }
    return lines;
}

TEST(ByteRanges, SideBySideEachLineWhereItStarts) {
    const LineStore lines = LineStore::from_lines(carried_lines());
    const char* const base = lines.line(1).data();
    for (const std::size_t range_bytes : {std::size_t{1}, std::size_t{13}, std::size_t{4096},
                                          std::size_t{1} << 30}) {
        const std::size_t count = range_count(lines, range_bytes);
        ASSERT_GT(count, 0U);
        EXPECT_EQ(byte_range(lines, range_bytes, 0).first, 1);
        EXPECT_EQ(byte_range(lines, range_bytes, count - 1).end, lines.count() + 1);
        for (std::size_t w = 0; w < count; ++w) {
            const LineRange range = byte_range(lines, range_bytes, w);
            if (w > 0) {
                EXPECT_EQ(range.first, byte_range(lines, range_bytes, w - 1).end);
            }
            for (LineNumber i = range.first; i < range.end; ++i) {
                EXPECT_EQ(static_cast<std::size_t>(lines.line(i).data() - base) / range_bytes, w)
                    << "line " << i << ", ranges of " << range_bytes;
            }
        }
    }
    EXPECT_EQ(range_count(LineStore::from_lines({}), 64), 0U);
}

// The threads that render find the ranges and the colour each opens in themselves, on one
// thread or on several: each range is that of byte_range, rendered once, from the colour
// that the lines before it leave in force.
TEST(RenderLineRanges, EachRangeOpensInTheColourCarriedFromLineToLine) {
    SlotTable slots;
    slots.entry(1) = "255128000";
    const LineStore lines = LineStore::from_lines(carried_lines());
    std::vector<int> colour_at(static_cast<std::size_t>(lines.count()) + 2, 15);
    for (LineNumber i = 1; i <= lines.count(); ++i) {
        colour_at[static_cast<std::size_t>(i + 1)] =
            colour_after(lines.line(i), colour_at[static_cast<std::size_t>(i)], slots);
    }
    for (const std::size_t range_bytes : {std::size_t{1}, std::size_t{64}, std::size_t{5000}}) {
        for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
            // Each range as its first line, the line after it and its opening colour.
            using Seen = std::tuple<LineNumber, LineNumber, int>;
            std::vector<Seen> expected;
            for (std::size_t w = 0; w < range_count(lines, range_bytes); ++w) {
                const LineRange range = byte_range(lines, range_bytes, w);
                expected.emplace_back(range.first, range.end,
                                      colour_at[static_cast<std::size_t>(range.first)]);
            }
            std::mutex lock;
            std::vector<Seen> rendered;
            const bool finished = render_line_ranges(
                lines, slots, {threads, range_bytes}, 16, [](std::string_view) { return true; },
                [&](LineRange range, int opening, RangeOutput&) {
                    const std::lock_guard<std::mutex> hold(lock);
                    rendered.emplace_back(range.first, range.end, opening);
                });
            ASSERT_TRUE(finished);
            std::sort(rendered.begin(), rendered.end());
            EXPECT_EQ(rendered, expected) << "ranges of " << range_bytes << " bytes, " << threads
                                          << " threads";
        }
    }
}

// The first ranges are rendered only once the last one is: each thread renders its own
// range at once, whatever is still under way before it, and the sink gets them in order.
TEST(RenderRanges, NoRangeWaitsForTheRangesBeforeIt) {
    constexpr std::size_t count = 3;
    std::mutex lock;
    std::condition_variable last_done;
    bool last_rendered = false;
    bool waited_in_vain = false;
    std::string sunk;
    const bool finished = render_ranges(
        count, count, 16,
        [&](std::string_view piece) {
            sunk += piece;
            return true;
        },
        [&](std::size_t w, RangeOutput& output) {
            std::unique_lock<std::mutex> hold(lock);
            if (w + 1 == count) {
                last_rendered = true;
                last_done.notify_all();
            } else if (!last_done.wait_for(hold, std::chrono::seconds(20),
                                           [&] { return last_rendered; })) {
                waited_in_vain = true;
            }
            char* const room = output.room_for(1);
            *room = static_cast<char>('a' + w);
            output.end_at(room + 1);
        });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(waited_in_vain);
    EXPECT_EQ(sunk, "abc");
}

}  // namespace
}  // namespace viewer
