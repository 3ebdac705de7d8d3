// The one failure the console reports upward: the terminal it needs is missing or fails.
#pragma once

#include <stdexcept>

namespace console {

struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace console
