// The console on a POSIX terminal: the emulated screen and palette as the model, shown by
// the presenter, with keys from the terminal in raw mode.
//
// Two phases. Before the first clear_screen, text goes out line by line at the terminal's
// cursor to the current line output (standard error, or the terminal), the model taking
// every write as well. From the first clear_screen to close(), the alternate screen mirrors
// the model; it is brought up to date whenever a key is awaited and none is waiting yet.
// The model has as many rows as the window, 20 to 25; when a resize changes that, the key
// wait ends with the empty text so that the page is drawn anew. close() (and the
// destructor, and a signal that ends the program) leave the terminal as it was found.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_writer.h"
#include "console/presenter.h"
#include "console/signals.h"
#include "console/terminal_colour.h"
#include "console/terminal_error.h"
#include "console/terminal_files.h"
#include "console/terminal_size.h"
#include "console/text_screen.h"
#include "console/video_palette.h"

namespace console {

class TerminalConsole : public Console {
public:
    TerminalConsole(TerminalFiles files, ColourMode mode);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void select_colour_text_mode() override {}
    void set_colours(int foreground, int background) override;
    void set_foreground(int foreground) override;
    void clear_screen() override;
    void place_cursor(int row, int column) override { screen_.place_cursor(row, column); }
    void write_text(std::string_view bytes) override;
    void end_line() override;
    int cursor_column() const override { return screen_.cursor_column(); }
    std::string wait_key() override;
    int page_rows() const override { return screen_.rows(); }
    void show_status(std::string_view text) override { status_ = text; }

    int dac_index(int attribute) override { return palette_.dac_index(attribute); }
    Rgb6 read_dac(int index) override { return palette_.dac_entry(index); }
    void write_dac(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        palette_.set_dac_entry(index, red, green, blue);
    }
    void set_line_output(LineOutput output) override { line_output_ = output; }

    // Leaves the terminal as it was found; a line left unfinished by the line phase is
    // ended. Runs once.
    void close();

private:
    enum class Phase { lines, full_screen, closed };

    LineWriter& line_writer();
    int line_fd();
    void send_line_bytes(const std::string& bytes);
    void start_full_screen();
    void enter_raw_mode();
    void leave_raw_mode();
    void present();
    void repaint();
    void take_signal_events();
    bool key_waiting();
    void fit_page_to_window();
    std::string read_key();
    void read_key_bytes();
    void write_out(int fd, std::string_view bytes);

    TerminalFiles files_;
    ColourMode mode_;
    TextScreen screen_;
    VideoPalette palette_;
    Presenter presenter_;
    KeyDecoder decoder_;
    std::deque<std::string> keys_;  // decoded, not yet handed out
    SignalWatch signals_;
    TerminalUndo undo_;  // what the terminal needs to be as found, kept armed
    LineOutput line_output_ = LineOutput::diagnostics;
    LineWriter diagnostics_writer_;
    LineWriter terminal_writer_;
    TerminalSize size_{screen_rows, screen_columns};
    std::string status_;
    Phase phase_ = Phase::lines;
};

}  // namespace console
