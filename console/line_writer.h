// Text written before the full-screen phase, as it goes out on one stream at the
// terminal's cursor: code page 437 as UTF-8, the row breaks of the 80-column screen where
// the stream is a terminal, and the foreground colour (the background stays the
// terminal's own), colour escape codes only when asked for. Produces bytes; writes nothing
// itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/terminal_colour.h"

namespace console {

// Whether text breaks into rows as the screen breaks it: on a terminal, yes; in a file or
// a pipe a line stays one line, as the tools that read it expect.
enum class RowBreaks { screen, none };

class LineWriter {
public:
    explicit LineWriter(bool with_colours, RowBreaks breaks = RowBreaks::screen)
        : with_colours_(with_colours), breaks_(breaks) {}

    // As the emulated screen places it: a text that does not fit the rest of the row but
    // fits a whole row starts on a new line, and after column 80 the text goes on on the
    // next line. Without row breaks, only the line ends written end lines.
    std::string write(std::string_view bytes, TerminalColour foreground);
    std::string end_line();

    // Resets the colours when some were set; with `end_unfinished_line` also ends a line
    // that text was left on, so what follows starts on a fresh line.
    std::string finish(bool end_unfinished_line);

    // What undoes the colours set so far (empty when none were set).
    std::string_view colour_undo() const;

private:
    bool with_colours_;
    RowBreaks breaks_;
    // The column of the next byte; 81 once column 80 is written, the line break waiting
    // for the next text or line end.
    int column_ = 1;
    std::optional<TerminalColour> foreground_;
};

}  // namespace console
