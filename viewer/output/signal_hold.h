// The signals that end a process, held while an export writes a file, so that no ending
// leaves a temporary file or half a file behind: a signal that comes meanwhile waits, and
// ends the process as it would have when the hold is let go. A hold covers the thread that
// takes it and every thread started while it lasts, so an export that writes on several
// threads holds them in the thread that starts them and asks, between two files, whether
// an ending signal waits (then it writes no more).
//
// Not held: the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT), whose handlers must run when they happen, the job-control signals and
// those whose default is to do nothing. SIGKILL cannot be held by anyone.
#pragma once

#include <signal.h>

namespace viewer {

class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

    // Whether an ending signal waits for the hold to end.
    static bool ending_signal_waits();

private:
    sigset_t previous_mask_;
};

}  // namespace viewer
