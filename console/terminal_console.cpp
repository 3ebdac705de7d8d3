#include "console/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "console/raw_mode.h"
#include "console/write_all.h"

namespace console {

namespace {

constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view show_cursor = "\x1b[?25h";

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

int milliseconds_until(KeyClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - KeyClock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

TerminalConsole::TerminalConsole(TerminalFiles files, ColourMode mode, bool coloured_diagnostics,
                                 const charset::GlyphTable& page_glyphs)
    : files_(files),
      mode_(mode),
      presenter_(page_glyphs),
      decoder_(page_glyphs),
      diagnostics_writer_(coloured_diagnostics && isatty(files.diagnostics) == 1,
                          isatty(files.diagnostics) == 1 ? RowBreaks::screen : RowBreaks::none),
      terminal_writer_(true) {}

TerminalConsole::~TerminalConsole() { close(); }

void TerminalConsole::write_text(std::string_view bytes) {
    EmulatedConsole::write_text(bytes);
    if (phase_ != Phase::lines) return;
    const Rgb6 foreground = palette().colour_of(foreground_of(screen().attribute()));
    send_line_bytes(line_writer().write(bytes, terminal_colour(foreground, mode_)));
}

void TerminalConsole::end_line() {
    EmulatedConsole::end_line();
    if (phase_ == Phase::lines) send_line_bytes(line_writer().end_line());
}

std::string TerminalConsole::wait_key() {
    if (files_.keys < 0) throw TerminalError("no terminal to read keys from");
    if (phase_ != Phase::lines) {
        if (!key_waiting()) present();
        return read_key();
    }
    enter_raw_mode();
    hide_cursor_for_key();
    try {
        std::string key = read_key();
        show_cursor_after_key();
        leave_raw_mode();
        return key;
    } catch (...) {
        show_cursor_after_key();
        leave_raw_mode();
        throw;
    }
}

bool TerminalConsole::status_row_shown() const {
    return phase_ == Phase::full_screen && size_.rows > screen().rows();
}

void TerminalConsole::begin_task() { set_interrupt_key(true); }

void TerminalConsole::end_task() { set_interrupt_key(false); }

// Takes what has been typed so far without waiting; an Esc still waits for the rest of a
// sequence as long as it would for a key.
bool TerminalConsole::task_stopped() {
    if (phase_ != Phase::full_screen) return false;
    present();
    // Keys typed before the Esc wait for later, so all that came is read.
    while (read_bytes_waiting()) {
    }
    for (auto& key : decoder_.expire(KeyClock::now())) keys_.push_back(std::move(key));
    const auto stop = std::find_if(keys_.begin(), keys_.end(), [](const std::string& key) {
        return key == "\x1b" || key == "\x03";
    });
    if (stop == keys_.end()) return false;
    keys_.erase(stop);
    return true;
}

// Without ISIG, Ctrl-C reaches the program as the byte 3; the undo that a signal runs
// puts back the modes found at start, as ever.
void TerminalConsole::set_interrupt_key(bool on) {
    if (phase_ != Phase::full_screen || !undo_.found_modes) return;
    termios modes = raw_modes(*undo_.found_modes);
    if (on) modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    undo_.raw_modes = modes;
    signals_.arm(undo_);
    if (!apply_modes(files_.keys, modes)) {
        throw TerminalError(system_error("cannot set the terminal's modes"));
    }
}

// Only the full-screen phase waits with a limit; a message of the line phase waits as ever.
std::string TerminalConsole::wait_key_for(std::chrono::milliseconds most) {
    if (phase_ != Phase::full_screen) return wait_key();
    const KeyClock::time_point until = KeyClock::now() + most;
    if (!key_waiting()) present();
    return read_key(until);
}

void TerminalConsole::close() {
    if (phase_ == Phase::closed) return;
    phase_ = Phase::closed;
    // Nothing is left to tell of a failing terminal at the end: each step is tried anyway.
    [[maybe_unused]] const bool restored = signals_.undo_now();
    auto finish = [](int fd, LineWriter& writer) {
        const std::string bytes = writer.finish(true);
        if (fd >= 0) write_all(fd, bytes);
    };
    finish(files_.screen, terminal_writer_);
    finish(files_.diagnostics, diagnostics_writer_);
    close_terminal_files(files_);
}

LineWriter& TerminalConsole::line_writer() {
    return line_output_ == LineOutput::terminal ? terminal_writer_ : diagnostics_writer_;
}

int TerminalConsole::line_fd() {
    if (line_output_ == LineOutput::diagnostics) return files_.diagnostics;
    if (files_.screen < 0) throw TerminalError("no terminal to write the message on");
    return files_.screen;
}

// Colours set on a line stream are reset should a signal end the program.
void TerminalConsole::send_line_bytes(const std::string& bytes) {
    const int fd = line_fd();
    const std::string_view colour_undo = line_writer().colour_undo();
    if (!colour_undo.empty() && undo_.undo_bytes.empty()) {
        undo_.screen_fd = fd;
        undo_.undo_bytes = colour_undo;
        signals_.arm(undo_);
    }
    write_out(fd, bytes);
}

// Each change to the terminal is armed for undoing before it is made.
void TerminalConsole::start_full_screen() {
    if (phase_ != Phase::lines) return;
    if (files_.screen < 0) throw TerminalError("no terminal to show the file on");
    if (files_.keys < 0) throw TerminalError("no terminal to read keys from");
    // The alternate screen keeps the line phase's colours with the saved cursor.
    write_out(files_.diagnostics, diagnostics_writer_.finish(false));
    write_out(files_.screen, terminal_writer_.finish(false));
    enter_raw_mode();
    undo_.screen_fd = files_.screen;
    undo_.undo_bytes = leave_full_screen;
    undo_.redo_bytes = enter_full_screen;
    signals_.arm(undo_);
    phase_ = Phase::full_screen;
    write_out(files_.screen, enter_full_screen);
    size_ = read_terminal_size(files_.screen).value_or(TerminalSize{screen_rows, screen_columns});
    fit_page_to_window();
    presenter_.invalidate();
}

// A window too small for any page keeps the rows it had, for the notice shows instead.
void TerminalConsole::fit_page_to_window() {
    if (size_.columns < screen_columns || size_.rows < fewest_page_rows) return;
    screen().set_rows(std::min(size_.rows, screen_rows));
}

void TerminalConsole::enter_raw_mode() {
    if (undo_.found_modes) return;
    const auto found = read_modes(files_.keys);
    if (!found) throw TerminalError(system_error("cannot read the terminal's modes"));
    undo_.keys_fd = files_.keys;
    undo_.found_modes = found;
    undo_.raw_modes = raw_modes(*found);
    signals_.arm(undo_);
    if (!apply_modes(files_.keys, *undo_.raw_modes)) {
        throw TerminalError(system_error("cannot set the terminal's modes"));
    }
}

void TerminalConsole::leave_raw_mode() {
    if (!undo_.found_modes) return;
    const termios found = *undo_.found_modes;
    undo_.found_modes.reset();
    undo_.raw_modes.reset();
    signals_.arm(undo_);
    if (!apply_modes(files_.keys, found)) {
        throw TerminalError(system_error("cannot set the terminal's modes"));
    }
}

// The cursor is hidden while the program runs, also while a message of the line phase
// waits for its key; a signal shows it again, and a resume hides it once more.
void TerminalConsole::hide_cursor_for_key() {
    if (files_.screen < 0 || (undo_.screen_fd >= 0 && undo_.screen_fd != files_.screen)) return;
    undo_before_key_ = undo_;
    undo_.screen_fd = files_.screen;
    undo_.undo_bytes += show_cursor;
    undo_.redo_bytes += hide_cursor;
    signals_.arm(undo_);
    cursor_hidden_ = true;
    write_out(files_.screen, hide_cursor);
}

void TerminalConsole::show_cursor_after_key() {
    if (!cursor_hidden_) return;
    cursor_hidden_ = false;
    undo_.screen_fd = undo_before_key_.screen_fd;
    undo_.undo_bytes = undo_before_key_.undo_bytes;
    undo_.redo_bytes = undo_before_key_.redo_bytes;
    signals_.arm(undo_);
    write_out(files_.screen, show_cursor);
}

void TerminalConsole::present() {
    if (phase_ != Phase::full_screen) return;
    const std::string bytes =
        presenter_.present(make_frame(screen(), palette(), mode_, size_, status(), shown_cursor()));
    if (!bytes.empty()) write_out(files_.screen, bytes);
}

void TerminalConsole::repaint() {
    presenter_.invalidate();
    present();
}

void TerminalConsole::take_signal_events() {
    const SignalEvents events = signals_.take_events();
    // A window resized while the program was stopped sends its SIGWINCH to the shell
    // that held the terminal then, so a resume reads the size again too.
    if ((events.resized || events.resumed) && phase_ == Phase::full_screen) {
        size_ = read_terminal_size(files_.screen).value_or(size_);
        const int rows = screen().rows();
        fit_page_to_window();
        if (screen().rows() != rows) {
            // The page is drawn anew for its new height before anything is shown.
            presenter_.invalidate();
            keys_.push_back("");
            return;
        }
    }
    if (events.resized || events.resumed) repaint();
}

// A held key or a pasted run of keys is drawn once, after the last of them: every key still
// acts on the model in order, but a frame goes out only when no further key is there.
bool TerminalConsole::key_waiting() {
    while (keys_.empty()) {
        if (!read_bytes_waiting()) return false;
    }
    return true;
}

// Reads what the terminal holds, if anything; false when it holds nothing.
bool TerminalConsole::read_bytes_waiting() {
    for (;;) {
        std::array<pollfd, 1> watched{{{files_.keys, POLLIN, 0}}};
        const int ready = poll(watched.data(), watched.size(), 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw TerminalError(system_error("cannot wait for keys"));
        if (ready == 0 || watched[0].revents == 0) return false;
        read_key_bytes();
        return true;
    }
}

// Blocks in poll() until a whole key is decoded, waking for signals and for the end of a
// lone Esc's wait.
std::string TerminalConsole::read_key(std::optional<KeyClock::time_point> until) {
    while (keys_.empty()) {
        if (until && KeyClock::now() >= *until) return "";
        std::array<pollfd, 2> watched{{{files_.keys, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}}};
        std::optional<KeyClock::time_point> wake = until;
        if (decoder_.partial() && (!wake || decoder_.deadline() < *wake)) wake = decoder_.deadline();
        const int timeout = wake ? milliseconds_until(*wake) : -1;
        const int ready = poll(watched.data(), watched.size(), timeout);
        if (ready < 0 && errno != EINTR) throw TerminalError(system_error("cannot wait for keys"));
        if (ready > 0 && watched[1].revents != 0) take_signal_events();
        if (ready > 0 && watched[0].revents != 0) read_key_bytes();
        for (auto& key : decoder_.expire(KeyClock::now())) keys_.push_back(std::move(key));
    }
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    if (key == "\x0c") repaint();  // Ctrl-L, then handed on like any key
    return key;
}

void TerminalConsole::read_key_bytes() {
    std::array<char, 4096> bytes;
    const ssize_t count = read(files_.keys, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count < 0) throw TerminalError(system_error("cannot read keys"));
    if (count == 0) throw TerminalError("the terminal has closed");
    const std::string_view read_now(bytes.data(), static_cast<std::size_t>(count));
    for (auto& key : decoder_.feed(read_now, KeyClock::now())) keys_.push_back(std::move(key));
}

void TerminalConsole::write_out(int fd, std::string_view bytes) {
    if (!write_all(fd, bytes)) throw TerminalError(system_error("cannot write to the terminal"));
}

}  // namespace console
