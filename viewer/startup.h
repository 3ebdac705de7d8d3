// Start-up, as every mode begins: the file found (or the usage screen), loaded (or the
// error report) and its colours given slots.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/colour_slots.h"
#include "viewer/errors/complaint.h"
#include "viewer/errors/error_stop.h"
#include "viewer/errors/result.h"
#include "viewer/file/line_store.h"
#include "viewer/file/loader.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"
#include "viewer/file/file_search.h"
#include "viewer/render/rendition_ranges.h"
#include "viewer/file/stream_names.h"

namespace viewer {

// A descriptor that says: no stream, the command tail names the file.
inline constexpr int no_stream = -1;

// The usage screen, and the line after it: the name looked for, formed from the name
// `given`, and why nothing matched.
Complaint usage_complaint(const std::string& given, const std::string& name);

// Writes `complaint` through `console`, from the start of a line, each line in its colour
// on black.
void write_complaint(const Complaint& complaint, console::Console& console);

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

// Where colours beyond the slots were left out, the viewer's too-many-colours message as a
// warning line through `diagnostics`, for the modes that show no pages and wait for no key.
void warn_of_overflow(const PreparedFile& file, console::Console& diagnostics);

// The end of a run: its complaint, where there is one, written through `console` to the
// diagnostics. Returns the exit status.
int end_of_run(const Result<Done, Complaint>& ran, console::Console& console);

// Start-up up to slot assignment: the existence check, loading and slot assignment; or the
// usage screen, or the error report, which end the run. With a `stream`, the colour text
// is read from it and the tail is not used. `use` tells how the lines will be read.
Result<PreparedFile, Complaint> prepare_file(std::string_view tail, int stream = no_stream,
                                             const LineUse& use = {});

// Loading the file at `path`, which the existence check found, and slot assignment.
Result<Done> load_found_file(const std::string& path, PreparedFile& file,
                             const LineUse& use = {});

// The end of a mode that wrote the file to standard output instead of showing it: the
// error report where the writing failed.
Result<Done, Complaint> output_end(const OutputResult& written);

}  // namespace viewer
