// The whole converter: command line or dialogue, reading, unpacking, writing; failures
// reported as one line, doubts about the input as warning lines before the conversion.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace fontconv {

inline constexpr int exit_converted = 0;
inline constexpr int exit_failed = 1;

struct Streams {
    std::FILE* input = nullptr;     // the name lines, and the bitmap for an empty input name
    std::FILE* output = nullptr;    // the pixel array for an empty output name; help, version
    std::FILE* dialogue = nullptr;  // banner and prompts
    std::FILE* errors = nullptr;    // failure messages, warnings and the usage
};

// Runs the converter once with the program's `arguments` (its name left out); returns the
// exit status.
int run_fontconv(const Streams& streams, std::span<const std::string_view> arguments);

}  // namespace fontconv
