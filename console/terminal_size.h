// The size of the terminal window in character cells.
#pragma once

#include <optional>

namespace console {

struct TerminalSize {
    int rows = 0;
    int columns = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The window size of the terminal open on `fd`; none when it is no terminal or does not say.
std::optional<TerminalSize> read_terminal_size(int fd);

}  // namespace console
