// The whole converter: dialogue, reading, unpacking, writing; failures reported as one line.
#pragma once

#include <cstdio>

namespace fontconv {

inline constexpr int exit_converted = 0;
inline constexpr int exit_failed = 1;

struct Streams {
    std::FILE* input = nullptr;     // the name lines, and the bitmap for an empty input name
    std::FILE* output = nullptr;    // the pixel array for an empty output name
    std::FILE* dialogue = nullptr;  // banner and prompts
    std::FILE* errors = nullptr;    // failure messages
};

// Runs the converter once; returns the exit status.
int run_fontconv(const Streams& streams);

}  // namespace fontconv
