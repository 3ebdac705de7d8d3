/*
 * Asks the terminal driver for the window size; a zero row or column count is treated as unknown.
 */
#include "console/terminal_size.h"

#include <sys/ioctl.h>

namespace console {

std::optional<TerminalSize> read_terminal_size(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return std::nullopt;
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

}  // namespace console
