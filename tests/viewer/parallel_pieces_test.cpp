#include "viewer/parallel_pieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

TEST(PieceCount, OnePieceForSmallJobs) {
    EXPECT_EQ(piece_count(0, 1000), 1u);
    EXPECT_EQ(piece_count(999, 1000), 1u);
    EXPECT_GE(piece_count(std::size_t{1} << 40, 1000), 1u);
    EXPECT_LE(piece_count(std::size_t{1} << 40, 1000), 16u);
}

}  // namespace
}  // namespace viewer
