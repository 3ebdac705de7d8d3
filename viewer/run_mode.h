// The mode of a run, chosen from the command line and the environment alone: the help or
// the version, the viewer on a terminal, the filter for a pipe (coloured, or plain for
// NO_COLOR), the web page or the image; or the complaint that the run cannot go as asked.
#pragma once

#include "viewer/command_line.h"
#include "viewer/errors/complaint.h"
#include "viewer/errors/result.h"

namespace viewer {

// What the environment tells the choice, as main finds it.
struct Surroundings {
    bool input_terminal = false;     // standard input is a terminal
    bool input_stream = false;       // standard input is a pipe, a socket or a file
    bool output_terminal = false;    // standard output is a terminal
    const char* term = nullptr;      // TERM; null where unset
    const char* no_color = nullptr;  // NO_COLOR; null where unset
    bool image_terminal = false;     // the image is to go to a terminal under its own name
};

enum class Mode {
    help,
    version,
    viewing,       // the pages on the terminal
    filter,        // the file as coloured text on standard output
    plain_filter,  // the same without colours
    web_page,
    image,
    site,          // --out: the named files as pages and images in a folder
};

struct RunMode {
    Mode mode = Mode::viewing;
    // The colour text comes from standard input, not from the file the tail names.
    bool from_standard_input = false;
    friend bool operator==(const RunMode&, const RunMode&) = default;
};

Result<RunMode, Complaint> choose_mode(const CommandLine& line, const Surroundings& around);

// Whether NO_COLOR asks for text without colour: it holds any text at all.
bool asks_for_no_colour(const char* no_color);

// Whether the terminal that TERM names can show the pages: not where TERM is unset, empty
// or "dumb".
bool shows_pages(const char* term);

// Whether lines for standard error may be coloured, as far as the environment tells: not
// for NO_COLOR, nor where TERM names no terminal that shows pages.
bool coloured_diagnostics(const char* term, const char* no_color);

}  // namespace viewer
