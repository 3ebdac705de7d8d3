#include "fontconv/interrupt.h"

#include <termios.h>
#include <unistd.h>

#include <initializer_list>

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
        [[maybe_unused]] const ssize_t written = ::write(dialogue_fd, "\n", 1);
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

// Blocking a fault the process raises itself (SIGSEGV, SIGBUS, ...) would leave it
// undefined; SIGKILL and SIGSTOP cannot be held and sigprocmask ignores them.
sigset_t held_set() {
    sigset_t set;
    sigfillset(&set);
    for (const int own_fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
        sigdelset(&set, own_fault);
    }
    return set;
}

}  // namespace

void install_signal_handling() {
    set_action(SIGINT, end_on_interrupt);
    set_action(SIGPIPE, SIG_IGN);
    set_action(SIGXFSZ, SIG_IGN);
}

SignalHold::SignalHold() {
    const sigset_t set = held_set();
    // sigprocmask fails only for an invalid `how`; the results below are dropped for that.
    (void)sigprocmask(SIG_BLOCK, &set, &previous_mask_);
}

SignalHold::~SignalHold() {
    (void)sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace fontconv
