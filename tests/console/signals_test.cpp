// Ctrl-Z with the terminal armed: the undo runs before the stop and the redo once after it,
// both where a shell stops and resumes the program and where the system drops the stop
// (an orphaned process group: the program as a terminal window's own command).
//
// Each case runs in a child process, which reports through its exit status: the handlers
// and the stop belong to a whole process.
#include "console/signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace console {
namespace {

enum ChildResult { passed = 0, no_pipe = 10, wrong_bytes = 11, no_resume_event = 12 };

// What a screen pipe holds after SIGTSTP: the undo, after a CAN that ends a control
// sequence the stop may have cut, then the redo.
int suspend_and_check() {
    int screen[2];
    if (pipe(screen) != 0) return no_pipe;
    SignalWatch watch;
    TerminalUndo undo;
    undo.screen_fd = screen[1];
    undo.undo_bytes = "<undo>";
    undo.redo_bytes = "<redo>";
    watch.arm(undo);
    raise(SIGTSTP);
    close(screen[1]);
    std::string written;
    char bytes[64];
    ssize_t got;
    while ((got = read(screen[0], bytes, sizeof bytes)) > 0) written.append(bytes, got);
    if (written != "\x18<undo><redo>") return wrong_bytes;
    if (!watch.take_events().resumed) return no_resume_event;
    watch.undo_now();
    return passed;
}

// Runs `check` in a child that `enter_group` has placed; a child that stops is continued.
template <typename EnterGroup>
int run_in_child(EnterGroup enter_group, bool& stopped) {
    const pid_t child = fork();
    if (child == 0) {
        enter_group();
        _exit(suspend_and_check());
    }
    stopped = false;
    int status = 0;
    while (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
        stopped = true;
        kill(child, SIGCONT);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Suspend, StopsAndComesBackOnContinue) {
    bool stopped = false;
    // A process group of its own under this one: a stop is kept, as under a shell.
    EXPECT_EQ(run_in_child([] { setpgid(0, 0); }, stopped), passed);
    EXPECT_TRUE(stopped);
}

TEST(Suspend, ComesBackAtOnceWhereTheStopIsDropped) {
    bool stopped = false;
    // A session of its own: nothing outside could resume it, so the system drops the stop.
    EXPECT_EQ(run_in_child([] { setsid(); }, stopped), passed);
    EXPECT_FALSE(stopped);
}

}  // namespace
}  // namespace console
