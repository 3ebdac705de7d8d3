/*
 * Passes each text to the emulated screen and to a line writer, whose bytes pile up in held_.
 * Nothing goes to the descriptor until close() or the destructor calls flush(), which hands over
 * all of it.
 */
#include "console/line_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/terminal_error.h"
#include "console/write_all.h"

namespace console {

LineConsole::LineConsole(int fd, ColourMode mode, bool coloured_lines)
    : fd_(fd),
      mode_(mode),
      writer_(coloured_lines && isatty(fd) == 1,
              isatty(fd) == 1 ? RowBreaks::screen : RowBreaks::none) {}

LineConsole::~LineConsole() {
    if (closed_) return;
    [[maybe_unused]] const bool sent = flush();
}

void LineConsole::write_text(std::string_view bytes) {
    EmulatedConsole::write_text(bytes);
    // Looked up at each write, so a later palette change leaves the text already held as it was.
    const Rgb6 foreground = palette().colour_of(foreground_of(screen().attribute()));
    held_ += writer_.write(bytes, terminal_colour(foreground, mode_));
}

void LineConsole::end_line() {
    EmulatedConsole::end_line();
    held_ += writer_.end_line();
}

void LineConsole::start_full_screen() { throw TerminalError("no terminal to show the file on"); }

std::string LineConsole::wait_key() { throw TerminalError("no terminal to read keys from"); }

void LineConsole::close() {
    if (closed_) return;
    if (!flush()) {
        throw TerminalError(std::string("cannot write to the terminal: ") + std::strerror(errno));
    }
}

bool LineConsole::flush() {
    // Set before the write, so that after a failed close() the destructor does not send the lines
    // again.
    closed_ = true;
    held_ += writer_.finish(true);
    return held_.empty() || write_all(fd_, held_);
}

}  // namespace console
