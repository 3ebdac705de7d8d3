#include "fontconv/interrupt.h"

#include <termios.h>
#include <unistd.h>

namespace fontconv {
namespace {

// tcgetattr rather than isatty: it is on the list of calls safe in a signal handler.
bool is_terminal(int fd) {
    struct termios settings {};
    return ::tcgetattr(fd, &settings) == 0;
}

extern "C" void end_on_interrupt(int) {
    // The terminal has echoed "^C" but no line end; one puts the shell's next prompt on a
    // line of its own, as the console did. It goes where the dialogue goes.
    const int dialogue_fd = is_terminal(STDOUT_FILENO) ? STDOUT_FILENO : STDERR_FILENO;
    if (is_terminal(dialogue_fd)) {
        // Nothing can be done about a failed write on the way out.
        (void)::write(dialogue_fd, "\n", 1);
    }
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
