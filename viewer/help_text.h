// What `ctview --help` and `ctview --version` print.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

// What the program does, its keys, its filter mode, its environment and its options, in
// code page 437.
std::string help_text();

// The program's name and version, one line.
std::string version_text();

// Writes a code page 437 text to `fd` as UTF-8; the exit status: 0, or 1 when the write
// failed.
int write_program_text(std::string_view text, int fd);

}  // namespace viewer
