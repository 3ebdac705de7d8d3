// The console of a run that shows no pages (the filter and the exports): the emulated
// screen and palette, with every text also going out on one stream (standard error) as the
// terminal console's line phase writes it there. It opens no terminal, changes no terminal
// mode and handles no signal: a pipe pays for no terminal. The lines are held back and
// written whole by close(), so that a signal, which ends the run by its default action,
// finds no colour half set on the stream.
#pragma once

#include <string>

#include "console/line_writer.h"
#include "console/model_console.h"
#include "console/terminal_colour.h"

namespace console {

class LineConsole : public EmulatedConsole {
public:
    // Lines are coloured where `fd` is a terminal, unless `coloured_lines` is false: the
    // user asked for no colour, or the terminal knows no escapes.
    LineConsole(int fd, ColourMode mode, bool coloured_lines = true);
    // Writes what is left, as close() does, but tells no failure.
    ~LineConsole() override;
    LineConsole(const LineConsole&) = delete;
    LineConsole& operator=(const LineConsole&) = delete;

    void write_text(std::string_view bytes) override;
    void end_line() override;
    // There is no terminal to show a screen on or to read keys from.
    void start_full_screen() override;
    std::string wait_key() override;
    void set_line_output(LineOutput) override {}

    // Writes the lines held back, the colours reset and an unfinished line ended. Runs
    // once; throws TerminalError when the stream takes them not.
    void close();

private:
    bool flush();

    int fd_;
    ColourMode mode_;
    LineWriter writer_;
    std::string held_;  // written, not yet sent
    bool closed_ = false;
};

}  // namespace console
