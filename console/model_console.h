// The model behind both consoles: the emulated screen and palette, which every operation
// of the viewer changes and nothing else. The model console adds keys taken from a script
// and is what the viewer's tests run on; the terminal console builds on the same model and
// shows it on a terminal.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/cursor_moves.h"
#include "console/text_screen.h"
#include "console/video_palette.h"

namespace console {

// A console whose screen and palette are the emulated ones; keys and the line output are
// left to the console built on it.
class EmulatedConsole : public Console {
public:
    void set_colours(int foreground, int background) override;
    void set_foreground(int foreground) override;
    void set_highlight(bool on) override;
    // The model has no line phase: every write lands on the screen.
    void start_full_screen() override {}
    void clear_screen() override { screen_.clear(); }
    void place_cursor(int row, int column) override { screen_.place_cursor(row, column); }
    void write_text(std::string_view bytes) override { screen_.write_text(bytes); }
    void end_line() override { screen_.end_line(); }
    int cursor_column() const override { return screen_.cursor_column(); }
    int page_rows() const override { return screen_.rows(); }
    void show_status(std::string_view text) override { status_ = text; }
    // Without a window there is no status row, no key stops a task, and no time passes
    // in a wait but where the keys say so.
    std::string wait_key_for(std::chrono::milliseconds) override { return wait_key(); }
    bool status_row_shown() const override { return false; }
    void begin_task() override {}
    void end_task() override {}
    bool task_stopped() override { return false; }
    void show_typing_cursor(int row, int column) override { shown_cursor_ = {row, column}; }
    void hide_typing_cursor() override { shown_cursor_.reset(); }

    int dac_index(int attribute) override { return palette_.dac_index(attribute); }
    Rgb6 read_dac(int index) override { return palette_.dac_entry(index); }
    void write_dac(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        palette_.set_dac_entry(index, red, green, blue);
    }

    const std::string& status() const { return status_; }
    // The cursor where text is typed, when it is shown.
    const std::optional<CursorPlace>& shown_cursor() const { return shown_cursor_; }
    const TextScreen& screen() const { return screen_; }
    TextScreen& screen() { return screen_; }
    const VideoPalette& palette() const { return palette_; }
    VideoPalette& palette() { return palette_; }

private:
    TextScreen screen_;
    VideoPalette palette_;
    std::string status_;
    std::optional<CursorPlace> shown_cursor_;
};

class ModelConsole : public EmulatedConsole {
public:
    // Takes the next scripted key; once the script is used up every wait yields Esc, so a
    // test that forgets a key still ends. A scripted resize changes the row count and
    // yields the empty text, as a terminal whose window changed does.
    std::string wait_key() override;
    // Every write lands on the emulated screen, wherever a terminal would send it.
    void set_line_output(LineOutput) override {}
    void begin_task() override { ++tasks_begun_; }
    void end_task() override { ++tasks_ended_; }
    // True once for each stop_task() scripted before.
    bool task_stopped() override;
    bool status_row_shown() const override { return status_row_shown_; }

    // Appends keys to the script, each in the keyboard's byte form.
    void press(std::string key) { keys_.push_back({std::move(key), 0}); }
    // Appends a change of the window to `rows` page rows to the script.
    void resize_to(int rows) { keys_.push_back({"", rows}); }
    // Appends the end of a timed wait without a key: the empty text, the rows unchanged.
    void pass_time() { keys_.push_back({"", 0}); }
    // The next task, and the one after for each further call, is stopped at its first look.
    void stop_task() { ++stops_; }
    // Whether the window shows the status row.
    void set_status_row_shown(bool shown) { status_row_shown_ = shown; }
    std::size_t keys_waited() const { return keys_waited_; }
    int tasks_begun() const { return tasks_begun_; }
    int tasks_ended() const { return tasks_ended_; }
    std::size_t keys_left() const { return keys_.size(); }

private:
    struct ScriptStep {
        std::string key;
        int rows = 0;  // a resize to that many rows; 0 for a key
    };
    std::deque<ScriptStep> keys_;
    std::size_t keys_waited_ = 0;
    bool status_row_shown_ = false;
    int stops_ = 0;
    int tasks_begun_ = 0;
    int tasks_ended_ = 0;
};

}  // namespace console
