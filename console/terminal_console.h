// The console on a POSIX terminal: the emulated console's screen and palette as the model,
// shown by the presenter, with keys from the terminal in raw mode.
//
// Two phases. Before start_full_screen, text goes out line by line at the terminal's
// cursor to the current line output (standard error, or the terminal), the model taking
// every write as well. From start_full_screen to close(), the alternate screen mirrors
// the model; it is brought up to date whenever a key is awaited and none is waiting yet.
// The model has as many rows as the window, 20 to 25; when a resize changes that (also one
// made while the program was stopped, found on resuming), the key wait ends with the empty
// text so that the page is drawn anew. close() (and the destructor, and a signal that ends
// the program) leave the terminal as it was found.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/key_decoder.h"
#include "console/line_writer.h"
#include "console/model_console.h"
#include "console/presenter.h"
#include "console/signals.h"
#include "console/terminal_colour.h"
#include "console/terminal_error.h"
#include "console/terminal_files.h"
#include "console/terminal_size.h"

namespace console {

class TerminalConsole : public EmulatedConsole {
public:
    // Lines for standard error are coloured where it is a terminal, unless
    // `coloured_diagnostics` is false: the user asked for no colour, or the terminal knows
    // no escapes. The pages show their bytes as the forms of `page_glyphs`, and typed
    // characters become the bytes of those forms.
    TerminalConsole(TerminalFiles files, ColourMode mode, bool coloured_diagnostics = true,
                    const charset::GlyphTable& page_glyphs = charset::cp437_glyphs());
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void start_full_screen() override;
    void write_text(std::string_view bytes) override;
    void end_line() override;
    std::string wait_key() override;
    std::string wait_key_for(std::chrono::milliseconds most) override;
    void set_line_output(LineOutput output) override { line_output_ = output; }
    bool status_row_shown() const override;
    void begin_task() override;
    void end_task() override;
    bool task_stopped() override;

    // Leaves the terminal as it was found; a line left unfinished by the line phase is
    // ended. Runs once.
    void close();

private:
    enum class Phase { lines, full_screen, closed };

    LineWriter& line_writer();
    int line_fd();
    void send_line_bytes(const std::string& bytes);
    void enter_raw_mode();
    void set_interrupt_key(bool on);
    void leave_raw_mode();
    void hide_cursor_for_key();
    void show_cursor_after_key();
    void present();
    void repaint();
    void take_signal_events();
    bool key_waiting();
    bool read_bytes_waiting();
    void fit_page_to_window();
    // The next key; the empty text once `until` has passed, where one is given.
    std::string read_key(std::optional<KeyClock::time_point> until = std::nullopt);
    void read_key_bytes();
    void write_out(int fd, std::string_view bytes);

    TerminalFiles files_;
    ColourMode mode_;
    Presenter presenter_;
    KeyDecoder decoder_;
    std::deque<std::string> keys_;  // decoded, not yet handed out
    SignalWatch signals_;
    TerminalUndo undo_;  // what the terminal needs to be as found, kept armed
    TerminalUndo undo_before_key_;  // undo_ as it was before the cursor was hidden for a key
    bool cursor_hidden_ = false;    // by hide_cursor_for_key()
    LineOutput line_output_ = LineOutput::diagnostics;
    LineWriter diagnostics_writer_;
    LineWriter terminal_writer_;
    TerminalSize size_{screen_rows, screen_columns};
    Phase phase_ = Phase::lines;
};

}  // namespace console
