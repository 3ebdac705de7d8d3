/*
 * Blocks a set of signals for the calling thread from construction to destruction; a static query
 * checks that same set against the signals pending.
 */
#include "viewer/output/signal_hold.h"

#include <pthread.h>

#include <initializer_list>

namespace viewer {

namespace {

sigset_t ending_signals() {
    sigset_t set;
    // Starting from the full set also covers real-time signals, which the list below does not
    // name.
    sigfillset(&set);
    for (const int left : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGTSTP,
                           SIGTTIN, SIGTTOU, SIGCONT, SIGSTOP, SIGKILL, SIGCHLD, SIGWINCH,
                           SIGURG}) {
        sigdelset(&set, left);
    }
    return set;
}

}  // namespace

SignalHold::SignalHold() {
    const sigset_t set = ending_signals();
    // Fails only for an invalid `how`.
    (void)pthread_sigmask(SIG_BLOCK, &set, &previous_mask_);
}

// Putting back the saved mask, instead of unblocking the set, keeps earlier blocks, so holds can
// nest.
SignalHold::~SignalHold() { (void)pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr); }

bool SignalHold::ending_signal_waits() {
    sigset_t waiting;
    if (sigpending(&waiting) != 0) return false;
    const sigset_t ending = ending_signals();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&ending, signal) == 1 && sigismember(&waiting, signal) == 1) return true;
    }
    return false;
}

}  // namespace viewer
