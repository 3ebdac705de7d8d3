// Start-up and exit: the usage screen, the order of the phases, the error report and the
// exit sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/error_stop.h"
#include "viewer/file_search.h"
#include "viewer/line_store.h"
#include "viewer/slot_table.h"

namespace viewer {

inline constexpr int exit_viewed = 0;
inline constexpr int exit_usage = 1;
inline constexpr int exit_error_stop = 1;
inline constexpr int exit_no_terminal = 1;

// A descriptor that says: no stream, the command tail names the file.
inline constexpr int no_stream = -1;

// What the status row calls standard input.
inline constexpr std::string_view standard_input_name = "Standardeingabe";

void write_usage_screen(console::Console& console);
// The line after the usage screen: the name looked for and why nothing matched.
void write_missing_name(const std::string& name, console::Console& console);
void write_error_report(const ErrorStop& stop, console::Console& console);
void run_exit_sequence(const SavedPalette& saved, console::Console& console);

// The file as start-up leaves it for showing: loaded, its definitions in slots and their
// colours in the DAC.
struct PreparedFile {
    std::string name;  // as found, for the status row
    SavedPalette saved;
    LineStore lines;
    SlotTable slots;
    bool overflow = false;  // some definition found no slot
};

// Start-up up to slot assignment: the existence check (or the usage screen), saving the
// palette, loading (or the error report) and slot assignment. Returns the exit status when
// the run ends there. With a `stream`, the colour text is read from it and the tail is
// not used.
std::optional<int> prepare_file(std::string_view tail, console::Console& console,
                                PreparedFile& file, int stream = no_stream);

// Why the terminal that TERM names cannot show the pages (TERM unset, empty or "dumb"),
// as lines of code page 437 text for standard error; none when it can.
std::optional<std::string> unusable_terminal(const char* term);

// How the filter writes the text: with colour escapes, or plain when NO_COLOR holds any
// text at all.
enum class FilterText { coloured, plain };
FilterText filter_text_for(const char* no_color);

// The whole viewer, from the command tail (or the stream) to the end; returns the exit
// status.
int run_viewer(std::string_view tail, console::Console& console, int stream = no_stream);

// The viewer as a filter, for an output that is no terminal: start-up as in run_viewer,
// then the whole file as UTF-8 lines, coloured or plain, to the descriptor `output` instead
// of the viewing loop. A reader that closes the pipe early ends the run quietly with status
// 0; a failed write ends it with an error report.
int run_filter(std::string_view tail, console::Console& console, int output,
               int stream = no_stream, FilterText text = FilterText::coloured);

}  // namespace viewer
