// Start-up and exit: the file name from the command tail, the existence check, the usage
// screen, the order of the phases, the error report and the exit sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/error_stop.h"

namespace viewer {

inline constexpr int exit_viewed = 0;
inline constexpr int exit_usage = 1;
inline constexpr int exit_error_stop = 1;

// The arguments joined with single blanks, as a command tail.
std::string command_tail(const std::vector<std::string>& arguments);

// Blanks at the front dropped; ".txt" added when the name holds no "." anywhere.
std::string file_name_from_tail(std::string_view tail);

// The existence check: the path to open when some regular file matches `name` (letters
// without regard to case, "*" and "?" as wildcards, a trailing "/" as any file), else none.
// The path is `name` itself unless only a match that differs in case exists.
std::optional<std::string> find_file(const std::string& name);

bool holds_wildcard(std::string_view name);

void write_usage_screen(console::Console& console);
void write_error_report(const ErrorStop& stop, console::Console& console);
void run_exit_sequence(const SavedPalette& saved, console::Console& console);

// The whole viewer, from the command tail to the end; returns the exit status.
int run_viewer(std::string_view tail, console::Console& console);

}  // namespace viewer
