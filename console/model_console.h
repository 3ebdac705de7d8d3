// A console that is nothing but the model: the emulated screen and palette, with keys
// taken from a script. The viewer's tests run on it; the terminal console builds on it.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"
#include "console/text_screen.h"
#include "console/video_palette.h"

namespace console {

class ModelConsole : public Console {
public:
    void select_colour_text_mode() override {}
    void set_colours(int foreground, int background) override;
    void set_foreground(int foreground) override;
    void clear_screen() override { screen_.clear(); }
    void place_cursor(int row, int column) override { screen_.place_cursor(row, column); }
    void write_text(std::string_view bytes) override { screen_.write_text(bytes); }
    void end_line() override { screen_.end_line(); }
    int cursor_column() const override { return screen_.cursor_column(); }
    // Takes the next scripted key; once the script is used up every wait yields Esc, so a
    // test that forgets a key still ends. A scripted resize changes the row count and
    // yields the empty text, as a terminal whose window changed does.
    std::string wait_key() override;
    int page_rows() const override { return screen_.rows(); }
    void show_status(std::string_view text) override { status_ = text; }

    int dac_index(int attribute) override { return palette_.dac_index(attribute); }
    Rgb6 read_dac(int index) override { return palette_.dac_entry(index); }
    void write_dac(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        palette_.set_dac_entry(index, red, green, blue);
    }
    void set_line_output(LineOutput output) override { line_output_ = output; }

    // Appends keys to the script, each in the keyboard's byte form.
    void press(std::string key) { keys_.push_back({std::move(key), 0}); }
    // Appends a change of the window to `rows` page rows to the script.
    void resize_to(int rows) { keys_.push_back({"", rows}); }
    std::size_t keys_waited() const { return keys_waited_; }
    std::size_t keys_left() const { return keys_.size(); }
    LineOutput line_output() const { return line_output_; }
    const std::string& status() const { return status_; }

    const TextScreen& screen() const { return screen_; }
    TextScreen& screen() { return screen_; }
    const VideoPalette& palette() const { return palette_; }
    VideoPalette& palette() { return palette_; }

private:
    TextScreen screen_;
    VideoPalette palette_;
    struct ScriptStep {
        std::string key;
        int rows = 0;  // a resize to that many rows; 0 for a key
    };
    std::deque<ScriptStep> keys_;
    std::string status_;
    std::size_t keys_waited_ = 0;
    LineOutput line_output_ = LineOutput::diagnostics;
};

}  // namespace console
