// Which file descriptors reach the user: keys from standard input when it is a terminal,
// else from /dev/tty; the full screen on standard output when it is a terminal, else on
// /dev/tty; the usage screen and error reports on standard error. The one place that
// decides it.
#pragma once

namespace console {

struct TerminalFiles {
    int keys = -1;    // -1: no terminal to read keys from
    int screen = -1;  // -1: no terminal to show the screen on
    int diagnostics = 2;
    int opened_tty = -1;  // /dev/tty when it was opened for the above; closed by its owner
};

TerminalFiles find_terminal_files();

// Closes what find_terminal_files() opened.
void close_terminal_files(TerminalFiles& files);

}  // namespace console
