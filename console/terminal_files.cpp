/*
 * Picks the descriptors for keys and screen, opening /dev/tty at most once for both, and closes
 * only that one, not standard input or output.
 */
#include "console/terminal_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace console {

TerminalFiles find_terminal_files() {
    TerminalFiles files;
    files.keys = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
    files.screen = isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
    if (files.keys < 0 || files.screen < 0) {
        // A failed open gives -1, which already means no terminal.
        files.opened_tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (files.keys < 0) files.keys = files.opened_tty;
        if (files.screen < 0) files.screen = files.opened_tty;
    }
    return files;
}

void close_terminal_files(TerminalFiles& files) {
    if (files.opened_tty >= 0) close(files.opened_tty);
    files = TerminalFiles{};
}

}  // namespace console
