// The operations through which the viewer reaches screen, keyboard and palette.
//
// Coordinates are 1-based: rows 1..page_rows() (25, or 20 to 24 in a shorter window),
// columns 1..80. Colours are text attributes:
// foreground 0..15, background 0..7. Texts are code page 437 byte strings; every byte,
// control bytes included, shows as its glyph.
//
// Keys are delivered in the keyboard's byte form: one byte for an ordinary key, or the
// byte 0 followed by the scan code for an extended key (Up is "\0H", i.e. 0, 72).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The text mode's rows: 25 as on the old screen, fewer (down to 20) where the window is
// shorter.
inline constexpr int screen_rows = 25;
inline constexpr int fewest_page_rows = 20;
inline constexpr int screen_columns = 80;

// One DAC entry: red, green and blue, 6 bits each (0..63).
struct Rgb6 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// Where text written before the full-screen phase goes on a real terminal. The model
// ignores it: there every write lands on the emulated screen.
enum class LineOutput {
    diagnostics,  // the usage screen and error reports: standard error
    terminal,     // messages that wait for a key: the terminal itself
};

class Console {
public:
    virtual ~Console() = default;

    virtual void set_colours(int foreground, int background) = 0;
    // Changes the foreground only; the background keeps its value. Both end a highlight.
    virtual void set_foreground(int foreground) = 0;
    // While on, what is written shows with foreground and background swapped.
    virtual void set_highlight(bool on) = 0;
    // Ends the line phase: from here on a terminal shows the screen whole, in a screen of
    // its own, and reads keys as they are pressed. Once only; later calls do nothing.
    virtual void start_full_screen() = 0;
    // Blanks every cell in the current attribute and homes the cursor.
    virtual void clear_screen() = 0;
    // Moves the cursor and drops a pending wrap.
    virtual void place_cursor(int row, int column) = 0;
    virtual void write_text(std::string_view bytes) = 0;
    // Performs a pending wrap first, then moves to column 1 of the next row, scrolling on
    // the bottom row.
    virtual void end_line() = 0;
    // Column of the next write; 1 while a wrap is pending.
    virtual int cursor_column() const = 0;
    // Waits for one key press and returns its whole text (1 or 2 bytes), without echo; or
    // the empty text when the page's row count changed meanwhile, so the page is drawn anew.
    virtual std::string wait_key() = 0;
    // The same, but the empty text also once `most` has passed without a key.
    virtual std::string wait_key_for(std::chrono::milliseconds most) = 0;
    // The text mode's row count, fewest_page_rows..screen_rows.
    virtual int page_rows() const = 0;
    // A quiet line below the page where the window has a row to spare (code page 437).
    virtual void show_status(std::string_view text) = 0;
    // Whether the window has that row, so that the status text is seen.
    virtual bool status_row_shown() const = 0;
    // Shows the cursor at `row` (page_rows() + 1: the status row) and `column`, where text
    // is being typed, until hide_typing_cursor().
    virtual void show_typing_cursor(int row, int column) = 0;
    virtual void hide_typing_cursor() = 0;

    // A task that may take a while: from begin_task() to end_task(), Ctrl-C is a key (the
    // byte 3) that task_stopped() takes, rather than the end of the program.
    virtual void begin_task() = 0;
    virtual void end_task() = 0;
    // Shows the screen as it is now, and answers whether Esc or Ctrl-C has been pressed
    // since the task began (taking that key); other keys wait for the next wait_key().
    virtual bool task_stopped() = 0;

    // DAC index that attribute 1..15 shows, read from the attribute palette registers.
    virtual int dac_index(int attribute) = 0;
    virtual Rgb6 read_dac(int index) = 0;
    // Keeps the low 6 bits of each component.
    virtual void write_dac(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;

    virtual void set_line_output(LineOutput output) = 0;
};

}  // namespace console
