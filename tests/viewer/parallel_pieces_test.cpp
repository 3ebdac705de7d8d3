#include "viewer/parallel/parallel_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace viewer {
namespace {

TEST(RunPieces, EveryPieceRunsOnce) {
    for (const std::size_t count : {0u, 1u, 7u}) {
        std::vector<std::atomic<int>> runs(count);
        run_pieces(count, [&](std::size_t piece) { ++runs[piece]; });
        for (std::size_t piece = 0; piece < count; ++piece) {
            EXPECT_EQ(runs[piece], 1) << "piece " << piece << " of " << count;
        }
    }
}

TEST(RunPieces, AFailingPieceFailsTheJobAfterTheOthersEnded) {
    std::atomic<int> ended{0};
    EXPECT_THROW(run_pieces(4,
                            [&](std::size_t piece) {
                                if (piece == 2) throw std::runtime_error("piece 2");
                                ++ended;
                            }),
                 std::runtime_error);
    EXPECT_EQ(ended, 3);
}

// Items shared among fewer threads, and threads more than items: each item runs once, on
// no more threads than asked for.
TEST(RunShared, EveryItemRunsOnceOnTheThreadsAskedFor) {
    struct Case {
        std::size_t items;
        std::size_t threads;
    };
    for (const Case c : {Case{0, 3}, Case{1, 4}, Case{40, 4}, Case{5, 1}, Case{3, 8}}) {
        std::vector<std::atomic<int>> runs(c.items);
        std::mutex lock;
        std::set<std::thread::id> threads;
        run_shared(c.items, c.threads, [&](std::size_t item) {
            ++runs[item];
            const std::lock_guard<std::mutex> hold(lock);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t item = 0; item < c.items; ++item) {
            EXPECT_EQ(runs[item], 1) << "item " << item << " of " << c.items;
        }
        EXPECT_LE(threads.size(), c.threads) << c.items << " items";
    }
}

TEST(PieceCount, OnePerLeastBytesUpToOnePerCore) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t most = std::min<std::size_t>(cores, 16);
    struct Case {
        std::size_t bytes;
        std::size_t least_bytes;
        std::size_t pieces;  // before the limit of cores
    };
    const std::vector<Case> cases = {
        {0, 1000, 1},    {999, 1000, 1},  {1000, 1000, 1}, {2999, 1000, 2},
        {3000, 1000, 3}, {5000, 0, 1},    {std::size_t{1} << 40, 1000, most},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(piece_count(c.bytes, c.least_bytes), std::min(c.pieces, most))
            << c.bytes << " bytes, " << c.least_bytes << " at least";
    }
}

}  // namespace
}  // namespace viewer
