#include "viewer/file/parallel_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
