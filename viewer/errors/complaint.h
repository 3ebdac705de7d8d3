// What the user is told when a run ends before its work is done, and the exit status it
// ends with: lines of code page 437 text for standard error, each in a foreground colour of
// the text screen. A run that has a console writes them through it, in their colours and
// broken as the screen breaks them (the usage screen, an error report); before there is one
// (a command line that cannot run, a terminal that cannot show pages) they go out as plain
// lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/errors/error_stop.h"

namespace viewer {

inline constexpr int exit_viewed = 0;
inline constexpr int exit_usage = 1;
inline constexpr int exit_error_stop = 1;
inline constexpr int exit_no_terminal = 1;

// The colour of text that names no other: grey on black, as the system wrote it.
inline constexpr int complaint_colour = 7;

struct Complaint {
    struct Line {
        std::string text;  // no line end
        int colour = complaint_colour;
    };
    std::vector<Line> lines;
    // The last line is left open, as an error report leaves it: the end of the run ends it.
    bool open_end = false;
    int status = exit_usage;
};

// The complaint of `text`, lines that each end with "\n", ending the run with `status`.
Complaint complaint_of(std::string_view text, int status);

// The lines as one text, each ended by "\n" (the last one too, unless it is left open).
std::string complaint_text(const Complaint& complaint);

// The error report of `stop` ("Error 53 in brief.txt"), which ends the run with
// exit_error_stop.
Complaint error_report(const ErrorStop& stop);

}  // namespace viewer
