// The screen an xterm-compatible terminal of 80 x 25 would show after a program's bytes, so
// that a benchmark can wait until a program's frame is really on the screen instead of
// guessing how many bytes it takes or how long the program stays quiet.
//
// Unlike the strict terminal of the presenter's tests it accepts whatever a full-screen
// program may send and ignores what does not change cells (modes, titles, queries). It knows
// the cursor moves, erasing, inserting and deleting, scroll regions and scrolling, autowrap
// with its pending wrap in column 80, SGR colours and attributes, and UTF-8 glyphs. Rows and
// columns are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct ScreenCell {
    std::uint32_t glyph = ' ';    // a Unicode code point
    std::uint32_t foreground = 0; // 0: the terminal's own; else a kind in the top byte
    std::uint32_t background = 0;
    std::uint32_t attributes = 0; // one bit per SGR attribute 1 to 9

    bool operator==(const ScreenCell&) const = default;
};

// The numbers of one control sequence; those past the sixteenth are dropped.
struct Parameters {
    static constexpr std::size_t most = 16;
    int values[most] = {};
    std::size_t count = 0;

    void push_back(int value) {
        if (count < most) values[count++] = value;
    }
    std::size_t size() const { return count; }
    int operator[](std::size_t i) const { return values[i]; }
    const int* begin() const { return values; }
    const int* end() const { return values + count; }
};

class TerminalScreen {
public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;

    TerminalScreen();

    void feed(std::string_view bytes);

    bool operator==(const TerminalScreen& other) const { return cells_ == other.cells_; }
    // False while every cell is a blank: nothing has been drawn yet.
    bool shows_text() const;

    // One line per cell in row order, as four hexadecimal numbers; read() takes it back.
    std::string serialized() const;
    bool read(std::string_view text);
    // The glyphs row by row in UTF-8, for a person to look at.
    std::string text() const;

private:
    ScreenCell& at(int row, int column);
    std::size_t escape(std::string_view bytes);
    std::size_t control_sequence(std::string_view bytes);
    void apply(char final_byte, bool is_private, const Parameters& parameters);
    void set_mode(bool is_private, const Parameters& parameters, bool on);
    void select_graphic_rendition(const Parameters& parameters);
    void put(std::uint32_t glyph);
    void line_feed();
    void reverse_index();
    // DECSC / DECRC, which ESC 7 and 8 and CSI s and u both ask for.
    void save_cursor();
    void restore_cursor();
    void scroll_up(int top, int bottom, int count);
    void scroll_down(int top, int bottom, int count);
    void erase_cells(int row, int from, int to);
    void erase_in_display(int how);
    void erase_in_line(int how);
    void insert_cells(int count);
    void delete_cells(int count);
    void move_to(int row, int column);

    std::vector<ScreenCell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool wrap_pending_ = false;
    bool autowrap_ = true;
    int margin_top_ = 1;
    int margin_bottom_ = rows;
    ScreenCell pen_;  // the colours and attributes the next glyph gets; its glyph unused
    int saved_row_ = 1;
    int saved_column_ = 1;
    ScreenCell saved_pen_;
    std::uint32_t last_glyph_ = ' ';
    std::string partial_;  // an unfinished sequence or UTF-8 glyph at the end of the last feed
};

}  // namespace bench
