// A failure that ends the converter with exit status 1, carried as a value up to the run,
// which writes its message as one line on standard error. Every message has one shape,
// `<what> "<name>": <cause>`, or `<stream>: <cause>` for a standard stream, and is made here.
#pragma once

#include <string>
#include <string_view>

namespace fontconv {

struct Failure {
    // Names the file (or the standard stream) and the cause, without the program's prefix.
    // Below the level that knows the file, it holds the cause alone.
    std::string message;
};

// Which of the two files a message is about.
enum class Role { input, output };

// `text` with its control bytes shown as \xHH, so that a name or an argument cannot move the
// cursor or recolour the terminal the message lands on.
std::string printable(std::string_view text);

// The cause that `error_number` stands for, in German like the rest of the message.
std::string system_cause(int error_number);

// An empty name stands for the standard stream.
std::string describe_file(Role role, const std::string& name);

// The message for the file: "<what> "<name>": <cause>".
Failure file_failure(Role role, const std::string& name, std::string_view cause);
Failure file_failure_errno(Role role, const std::string& name, int error_number);

// Where a terminal would take the place of the font or of the pixel array.
inline constexpr char terminal_cause[] = "ist ein Terminal";

}  // namespace fontconv
