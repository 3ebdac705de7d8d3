// Ctrl-C ends the converter at once with exit status 255 and no message. A half-written
// temporary output file must not survive that, so its lifetime is held free of interrupts.
#pragma once

#include <signal.h>

namespace fontconv {

inline constexpr int exit_interrupted = 255;

// SIGINT ends the process with exit_interrupted. SIGPIPE and SIGXFSZ are ignored so that a
// closed pipe or a file size limit comes back from write() as an error to report instead of
// killing the process silently.
void install_signal_handling();

// Holds SIGINT back for its lifetime; a Ctrl-C that came meanwhile takes effect when it ends.
class InterruptHold {
public:
    InterruptHold();
    ~InterruptHold();
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;

    bool interrupt_pending() const;

private:
    sigset_t previous_mask_;
};

}  // namespace fontconv
