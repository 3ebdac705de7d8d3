// Start-up and exit: the usage screen, the order of the phases, the error report and the
// exit sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/errors/error_stop.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"
#include "viewer/file/file_search.h"
#include "viewer/render/rendition_ranges.h"
#include "viewer/file/stream_names.h"

namespace viewer {

inline constexpr int exit_viewed = 0;
inline constexpr int exit_usage = 1;
inline constexpr int exit_error_stop = 1;
inline constexpr int exit_no_terminal = 1;

// A descriptor that says: no stream, the command tail names the file.
inline constexpr int no_stream = -1;

void write_usage_screen(console::Console& console);
// The line after the usage screen: the name looked for, formed from the name `given`, and
// why nothing matched.
void write_missing_name(const std::string& given, const std::string& name,
                        console::Console& console);
void write_error_report(const ErrorStop& stop, console::Console& console);
void run_exit_sequence(const SavedPalette& saved, console::Console& console);

// The file as start-up leaves it for every mode: loaded, its definitions in slots and
// their colours in its palette.
struct PreparedFile {
    std::string name;  // as found, for the status row
    bool stream = false;  // read from a pipe or FIFO, standard input or one named
    LineStore lines;
    SlotTable slots;
    FilePalette palette;
    bool overflow = false;  // some definition found no slot
};

// Start-up up to slot assignment: the existence check (or the usage screen), loading (or
// the error report) and slot assignment; `console` takes the usage screen and the report.
// Returns the exit status when the run ends there. With a `stream`, the colour text is read
// from it and the tail is not used.
std::optional<int> prepare_file(std::string_view tail, console::Console& console,
                                PreparedFile& file, int stream = no_stream);

// Whether NO_COLOR asks for text without colour: it holds any text at all.
bool asks_for_no_colour(const char* no_color);

// Whether lines for standard error may be coloured, as far as the environment tells: not
// for NO_COLOR, nor where TERM names no terminal that shows pages.
bool coloured_diagnostics(const char* term, const char* no_color);

// Why the terminal that TERM names cannot show the pages (TERM unset, empty or "dumb"),
// as lines of code page 437 text for standard error; none when it can.
std::optional<std::string> unusable_terminal(const char* term);

// The refusal of the standard stream `name` where it is a terminal but must be a pipe or a
// file, with a line on what works `instead`: code page 437 lines for standard error.
std::string terminal_stream_refusal(std::string_view name, std::string_view instead);

// The end of a mode that wrote the file to standard output instead of showing it: the
// error report where the writing failed. Returns the exit status.
int end_output_mode(const OutputResult& written, console::Console& console);

// The whole viewer, from the command tail (or the stream) to the end; returns the exit
// status.
int run_viewer(std::string_view tail, console::Console& console, int stream = no_stream);

}  // namespace viewer
