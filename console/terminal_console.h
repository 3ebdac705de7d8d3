// Placeholder until the terminal presenter lands: the model alone.
#pragma once

#include <stdexcept>

#include "console/model_console.h"

namespace console {

struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TerminalConsole : public ModelConsole {
public:
    void close() {}
};

}  // namespace console
