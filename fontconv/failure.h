// A failure that ends the converter with exit status 1, carried as a value up to the run,
// which writes its message as one line on standard error.
#pragma once

#include <string>

namespace fontconv {

struct Failure {
    // Names the file (or the standard stream) and the cause, without the program's prefix.
    std::string message;
};

}  // namespace fontconv
