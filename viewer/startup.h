// Start-up, as every mode begins: the file found (or the usage screen), loaded (or the
// error report) and its colours given slots.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/errors/complaint.h"
#include "viewer/errors/error_stop.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"
#include "viewer/file/file_search.h"
#include "viewer/render/rendition_ranges.h"
#include "viewer/file/stream_names.h"

namespace viewer {

// A descriptor that says: no stream, the command tail names the file.
inline constexpr int no_stream = -1;

void write_usage_screen(console::Console& console);
// The line after the usage screen: the name looked for, formed from the name `given`, and
// why nothing matched.
void write_missing_name(const std::string& given, const std::string& name,
                        console::Console& console);
void write_error_report(const ErrorStop& stop, console::Console& console);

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

// The end of a mode that wrote the file to standard output instead of showing it: the
// error report where the writing failed. Returns the exit status.
int end_output_mode(const OutputResult& written, console::Console& console);

}  // namespace viewer
