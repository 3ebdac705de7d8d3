// Ctrl-C ends the converter at once with exit status 255 and no message. Writing the output
// is held free of every signal that would end the process, so that it is never left half
// written or half made.
#pragma once

#include <signal.h>

namespace fontconv {

inline constexpr int exit_interrupted = 255;

// SIGINT ends the process with exit_interrupted. SIGPIPE and SIGXFSZ are ignored so that a
// closed pipe or a file size limit comes back from write() as an error to report instead of
// killing the process silently.
void install_signal_handling();

// Holds back, for its lifetime, every signal that ends the process and is not caused by the
// process's own faults (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, ...). One that
// came meanwhile acts as soon as the hold ends.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t previous_mask_;
};

}  // namespace fontconv
