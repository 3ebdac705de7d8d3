/*
 * Derives raw modes from a copy of the found ones, and reads or sets a terminal's modes through
 * termios.
 */
#include "console/raw_mode.h"

#include <cerrno>

namespace console {

termios raw_modes(const termios& found) {
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    // A read waits for at least one byte, with no timeout.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::optional<termios> read_modes(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) return std::nullopt;
    return modes;
}

bool apply_modes(int fd, const termios& modes) {
    // A signal may interrupt the call, so EINTR tries again; any other error ends in false.
    while (tcsetattr(fd, TCSANOW, &modes) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace console
