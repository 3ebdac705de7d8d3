#include "viewer/parallel/parallel_pieces.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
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

// The address space of this process, in bytes; 0 when it cannot be told.
std::size_t address_space_used() {
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Where a thread cannot be started (here: no room left for another thread's stack), its
// piece runs on the calling thread, and every piece once. In a child process, whose
// address space is limited to what it uses and a little more; stacks kept from earlier
// jobs may still start a few threads, so there are more pieces than those.
TEST(RunPieces, PiecesWithoutAThreadRunOnTheCallingThread) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory leaves no address space to limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory leaves no address space to limit";
#endif
#endif
    const std::size_t used = address_space_used();
    if (used == 0) GTEST_SKIP() << "no /proc/self/statm";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{used + (std::size_t{1} << 20), used + (std::size_t{1} << 20)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        constexpr std::size_t count = 64;
        std::vector<std::atomic<int>> runs(count);
        std::atomic<int> on_caller{0};
        const std::thread::id caller = std::this_thread::get_id();
        run_pieces(count, [&](std::size_t piece) {
            ++runs[piece];
            if (std::this_thread::get_id() == caller) ++on_caller;
        });
        for (const std::atomic<int>& run : runs) {
            if (run != 1) _exit(1);
        }
        _exit(on_caller > 1 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a piece ran not once, 2: every thread was "
                                         "started, 3: no limit could be set";
}

// Holds each of the first `expected` callers of arrive() until all of them are there at
// once, which only as many threads can be: one held caller takes no further item. Gives up
// after a while, so that work done on too few threads fails the test instead of hanging it.
class Meeting {
public:
    explicit Meeting(std::size_t expected) : expected_(expected) {}

    void arrive() {
        std::unique_lock<std::mutex> hold(lock_);
        if (arrived_ == expected_ || !met_) return;
        if (++arrived_ == expected_) {
            all_here_.notify_all();
            return;
        }
        met_ = all_here_.wait_for(hold, std::chrono::seconds(10),
                                  [&] { return arrived_ == expected_; });
    }
    bool met() const { return met_; }

private:
    std::size_t expected_;
    std::size_t arrived_ = 0;
    bool met_ = true;
    std::mutex lock_;
    std::condition_variable all_here_;
};

// Items shared among fewer threads, and threads more than items: each item runs once, on
// as many threads as asked for (or as there are items), all of them at work at once,
// whether each thread begins when it is started or all once the last is.
TEST(RunShared, EveryItemRunsOnceOnTheThreadsAskedFor) {
    struct Case {
        std::size_t items;
        std::size_t threads;
        Start start = Start::at_once;
    };
    for (const Case c : {Case{0, 3}, Case{1, 4}, Case{40, 4}, Case{5, 1}, Case{3, 8},
                         Case{0, 3, Start::together}, Case{1, 4, Start::together},
                         Case{40, 4, Start::together}, Case{3, 8, Start::together}}) {
        const std::size_t busy = std::min(c.items, c.threads);
        std::vector<std::atomic<int>> runs(c.items);
        Meeting meeting(busy);
        std::mutex lock;
        std::set<std::thread::id> threads;
        run_shared(c.items, c.threads, [&](std::size_t item) {
            ++runs[item];
            {
                const std::lock_guard<std::mutex> hold(lock);
                threads.insert(std::this_thread::get_id());
            }
            meeting.arrive();
        }, c.start);
        for (std::size_t item = 0; item < c.items; ++item) {
            EXPECT_EQ(runs[item], 1) << "item " << item << " of " << c.items;
        }
        EXPECT_TRUE(meeting.met()) << c.items << " items: fewer than " << busy << " at once";
        EXPECT_EQ(threads.size(), busy) << c.items << " items";
    }
}

TEST(PieceCount, OnePerLeastBytesUpToOnePerCore) {
    const std::size_t cores = usable_cores();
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

TEST(PieceCount, NoMoreThanTheCoresTheAffinityAllows) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one core only";
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t cores = usable_cores();
    const std::size_t pieces = piece_count(std::size_t{1} << 40, 1000);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(cores, 1u);
    EXPECT_EQ(pieces, 1u);
    EXPECT_EQ(usable_cores(), static_cast<std::size_t>(CPU_COUNT(&before)));
}

}  // namespace
}  // namespace viewer
