#include "console/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/terminal_error.h"
#include "console/write_all.h"

namespace console {

namespace {

// Besides the three that suspend, resume and resize: every signal whose default action ends
// the process and that it can catch, and the real-time signals (see watched_set). The
// faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are left to their own
// handlers: the loader's for a file cut short, and the sanitizers' reports.
constexpr int watched_signals[]{
    SIGTSTP, SIGCONT,   SIGWINCH, SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1,
    SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGABRT, SIGTRAP,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSYS
    SIGSYS,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Handlers can reach nothing but this: a copy of the armed undo in fixed storage, the
// pipe and the event flags. It is changed only with the watched signals blocked.
struct HandlerState {
    int wake_write = -1;
    int screen_fd = -1;
    std::array<char, 128> undo{};
    std::size_t undo_length = 0;
    std::array<char, 128> redo{};
    std::size_t redo_length = 0;
    int keys_fd = -1;
    bool has_modes = false;
    termios found_modes{};
    termios raw_modes{};
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    sigset_t watched{};
    std::array<struct sigaction, NSIG> previous{};  // by signal number
};

HandlerState handler_state;

bool set_modes(int fd, const termios& modes) {
    while (tcsetattr(fd, TCSANOW, &modes) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// A signal may come between two writes of one frame, in the middle of a control sequence;
// CAN ends it, so that the undo is read as sent. Between sequences terminals ignore it.
constexpr char cancel_sequence = '\x18';

bool run_undo(bool interrupting) {
    HandlerState& s = handler_state;
    bool ok = true;
    if (s.undo_length > 0 && interrupting) ok = write_all(s.screen_fd, {&cancel_sequence, 1});
    if (s.undo_length > 0) ok = write_all(s.screen_fd, {s.undo.data(), s.undo_length}) && ok;
    if (s.has_modes) ok = set_modes(s.keys_fd, s.found_modes) && ok;
    return ok;
}

void run_redo() {
    HandlerState& s = handler_state;
    if (s.has_modes) set_modes(s.keys_fd, s.raw_modes);
    if (s.redo_length > 0) write_all(s.screen_fd, {s.redo.data(), s.redo_length});
}

void wake() {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] const ssize_t written = write(handler_state.wake_write, &byte, 1);
}

void set_action(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = handler_state.watched;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Sets the terminal up again after a stop and tells the loop, which redraws.
void resume() {
    run_redo();
    handler_state.resumed = 1;
    wake();
}

void on_ending_signal(int signal) {
    run_undo(true);
    set_action(signal, SIG_DFL);
    raise(signal);  // delivered, with the default action, as the handler returns
}

void on_suspend(int signal) {
    const int saved_errno = errno;
    run_undo(true);
    set_action(signal, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
    set_action(signal, on_suspend);
    // Where no shell could ever resume it (an orphaned process group, e.g. the program as a
    // terminal window's own command) the system drops the stop and no SIGCONT follows, so
    // the terminal is set up again here. After a real stop, SIGCONT waits blocked instead.
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) != 1) resume();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    resume();
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    handler_state.resized = 1;
    wake();
    errno = saved_errno;
}

void (*handler_for(int signal))(int) {
    if (signal == SIGTSTP) return on_suspend;
    if (signal == SIGCONT) return on_continue;
    if (signal == SIGWINCH) return on_resize;
    return on_ending_signal;
}

// Blocks the watched signals for the life of the guard.
class SignalBlock {
public:
    SignalBlock() { sigprocmask(SIG_BLOCK, &handler_state.watched, &previous_); }
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t previous_;
};

// The list above and the real-time signals, whose numbers the C library sets at run time;
// made once, before the first handler is installed, so that no handler needs to ask.
sigset_t watched_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int watched : watched_signals) sigaddset(&set, watched);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
#endif
    return set;
}

bool is_watched(int signal) { return sigismember(&handler_state.watched, signal) == 1; }

void copy_bytes(const std::string& bytes, std::array<char, 128>& to, std::size_t& length) {
    assert(bytes.size() <= to.size());
    length = std::min(bytes.size(), to.size());
    std::memcpy(to.data(), bytes.data(), length);
}

// A pipe whose ends neither block nor outlive an exec. pipe2 sets both at once; where the
// system lacks it, the flags follow at once, before any signal handler can see the pipe.
bool make_wake_pipe(int (&ends)[2]) {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    return pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0;
#else
    if (pipe(ends) != 0) return false;
    for (const int end : ends) {
        if (fcntl(end, F_SETFD, FD_CLOEXEC) != 0 ||
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) != 0) {
            const int cause = errno;
            close(ends[0]);
            close(ends[1]);
            errno = cause;
            return false;
        }
    }
    return true;
#endif
}

}  // namespace

SignalWatch::SignalWatch() {
    assert(handler_state.wake_write < 0 && "one SignalWatch at a time");
    int ends[2];
    if (!make_wake_pipe(ends)) {
        throw TerminalError(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    wake_read_ = ends[0];
    handler_state.wake_write = ends[1];
    handler_state.watched = watched_set();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!is_watched(signal)) continue;
        struct sigaction& previous = handler_state.previous[static_cast<std::size_t>(signal)];
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) set_action(signal, handler_for(signal));
    }
}

SignalWatch::~SignalWatch() {
    {
        SignalBlock block;
        for (int signal = 1; signal < NSIG; ++signal) {
            if (!is_watched(signal)) continue;
            sigaction(signal, &handler_state.previous[static_cast<std::size_t>(signal)], nullptr);
        }
    }
    close(handler_state.wake_write);
    close(wake_read_);
    handler_state.wake_write = -1;
}

SignalEvents SignalWatch::take_events() {
    std::array<char, 64> drained;
    while (read(wake_read_, drained.data(), drained.size()) > 0) {
    }
    SignalBlock block;
    SignalEvents events{handler_state.resized != 0, handler_state.resumed != 0};
    handler_state.resized = 0;
    handler_state.resumed = 0;
    return events;
}

void SignalWatch::arm(const TerminalUndo& undo) {
    SignalBlock block;
    HandlerState& s = handler_state;
    s.screen_fd = undo.screen_fd;
    copy_bytes(undo.undo_bytes, s.undo, s.undo_length);
    copy_bytes(undo.redo_bytes, s.redo, s.redo_length);
    s.keys_fd = undo.keys_fd;
    s.has_modes = undo.found_modes && undo.raw_modes;
    if (s.has_modes) {
        s.found_modes = *undo.found_modes;
        s.raw_modes = *undo.raw_modes;
    }
}

bool SignalWatch::undo_now() {
    SignalBlock block;
    const bool ok = run_undo(false);
    arm(TerminalUndo{});
    return ok;
}

}  // namespace console
