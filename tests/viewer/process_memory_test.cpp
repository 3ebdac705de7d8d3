#include "viewer/process/process_memory.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <thread>

namespace viewer {
namespace {

// The first process to end of those that came to this one, within `limit`; 0 for none.
pid_t next_ended_child(std::chrono::seconds limit, int& status) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < give_up) {
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended != 0) return ended > 0 ? ended : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// A run that holds a file of `file_bytes`, leaves its memory to an heir and ends with
// status 7. What it leaves behind comes to this process, which waits for it.
class HeirOfARun : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // Runs it and waits for it; the read end of its standard output stays in `output`.
    void run(std::size_t file_bytes) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        run_ = fork();
        ASSERT_GE(run_, 0);
        if (run_ == 0) {
            dup2(ends[1], STDOUT_FILENO);
            close(ends[0]);
            close(ends[1]);
            leave_memory_to_heir(file_bytes);
            _exit(7);
        }
        close(ends[1]);
        output = ends[0];
        int status = 0;
        ASSERT_EQ(waitpid(run_, &status, 0), run_);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
    }

    pid_t run_ = -1;
    int output = -1;
};

TEST_F(HeirOfARun, EndsAfterTheRunAndHoldsNoFileOfIt) {
#ifndef SYS_close_range
    GTEST_SKIP() << "the system cannot close a range of files: no heir is started";
#endif
    run(std::size_t{1} << 30);
    // The reader of the run's output sees its end when the run ends, whatever the heir does.
    pollfd ready{output, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 10'000), 1) << "the heir holds the output open";
    char byte = 0;
    EXPECT_EQ(read(output, &byte, 1), 0);
    close(output);

    int heir_status = -1;
    const pid_t heir = next_ended_child(std::chrono::seconds(10), heir_status);
    EXPECT_GT(heir, 0) << "no heir ended after the run";
    EXPECT_NE(heir, run_);
    EXPECT_TRUE(WIFEXITED(heir_status) && WEXITSTATUS(heir_status) == 0) << heir_status;
}

TEST_F(HeirOfARun, IsNotLeftByTheRunOfASmallFile) {
    run(std::size_t{1} << 20);
    close(output);
    // An heir comes to this process as the run ends, before the run can be waited for.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace viewer
