// A failure that ends the viewer at once with an error report ("Error 53 ..."), carried as
// a value up to the start-up code that writes it.
#pragma once

#include <string>

namespace viewer {

struct ErrorStop {
    int number = 0;
    // Where the failure arose: the file, and the line where there is one.
    std::string location;
};

}  // namespace viewer
