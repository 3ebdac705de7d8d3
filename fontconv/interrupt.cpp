#include "fontconv/interrupt.h"

#include <unistd.h>

namespace fontconv {
namespace {

extern "C" void end_on_interrupt(int) {
    _exit(exit_interrupted);
}

void set_action(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Fails only for an invalid signal number, and these are all valid.
    (void)sigaction(signal_number, &action, nullptr);
}

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void install_signal_handling() {
    set_action(SIGINT, end_on_interrupt);
    set_action(SIGPIPE, SIG_IGN);
    set_action(SIGXFSZ, SIG_IGN);
}

InterruptHold::InterruptHold() {
    const sigset_t set = interrupt_set();
    // sigprocmask fails only for an invalid `how`; the results below are dropped for that.
    (void)sigprocmask(SIG_BLOCK, &set, &previous_mask_);
}

InterruptHold::~InterruptHold() {
    (void)sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

bool InterruptHold::interrupt_pending() const {
    sigset_t pending;
    sigemptyset(&pending);
    (void)sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1;
}

}  // namespace fontconv
