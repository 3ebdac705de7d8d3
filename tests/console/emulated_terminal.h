// The screen an xterm-compatible terminal would show after a program's bytes: the one model
// terminal of the tests and of the benchmarks' helpers. Rows and columns are 1-based; the
// window may be larger than the page.
//
// It knows the cursor moves, erasing, inserting and deleting, scroll regions as xterm has
// them with origin mode off (DECSTBM homes the cursor; SU, SD, index, reverse index and a
// line feed on the region's bottom row move the region's rows, and rows that come in, like
// erased cells, take the background in force), autowrap with its pending wrap in the last
// column, SGR colours and attributes, UTF-8 glyphs (one cut short shows as a replacement),
// CAN, which ends a sequence unfinished, and the alternate screen, which starts blank.
//
// Lenient, it takes whatever a full-screen program may send and ignores what changes no
// cell (modes, titles, queries), so that a benchmark can wait until a program's frame is on
// the screen. Strict, for the presenter's tests, it counts as a fault anything outside the
// presenter's vocabulary: CUP, CUF, CUB, CUU, CUD, CHA, EL 0, ED 2, SGR reset and 38/48
// with 5 or 2, carriage return, line feed, backspace, DECSTBM, SU, SD, IND, RI, CAN, the
// private modes of the full screen (1049, 25, 1007) and glyphs; a sequence left unfinished
// too. Where the cursor goes after a glyph in the last column differs between terminals
// and window widths, so strict, anything but an absolute move or a move of the rows after
// it counts as a fault as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/presenter.h"

namespace console {

enum class Strictness { lenient, strict };

struct EmulatedCell {
    std::uint32_t glyph = ' ';     // a Unicode code point
    std::uint32_t foreground = 0;  // 0: the terminal's own; else a kind in the top byte
    std::uint32_t background = 0;
    std::uint32_t attributes = 0;  // one bit per SGR attribute 1 to 9

    bool operator==(const EmulatedCell&) const = default;
};

// The numbers of one control sequence; those past the sixteenth are dropped.
struct ControlParameters {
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

class EmulatedTerminal {
public:
    // With `line_feed_returns`, as with output processing on, a line feed also returns.
    explicit EmulatedTerminal(Strictness strictness,
                              TerminalSize size = {screen_rows, screen_columns},
                              bool line_feed_returns = false);

    // Takes the bytes in; a sequence or glyph that the bytes end inside waits for the next.
    void feed(std::string_view bytes);

    // Strict: what went wrong so far, a sequence still unfinished included; empty when
    // nothing did.
    std::vector<std::string> faults() const;

    // The cells of the page and its status row that do not look as the frame has them, and
    // those of the window around them that are no longer blanks in the terminal's own
    // colours, as "row,column" texts.
    std::vector<std::string> differences_from(const Frame& frame) const;

    // The glyph in a cell of the window, in UTF-8.
    std::string glyph_at(int row, int column) const;

    // Whether the scroll region is the whole window, as it is when nothing has set one.
    bool whole_window_scrolls() const { return top_ == 1 && bottom_ == size_.rows; }

    // Screens that look alike: the terminal's own background taken as black, and a blank's
    // foreground only where an attribute draws it.
    bool operator==(const EmulatedTerminal& other) const;
    // False while every cell is a blank: nothing has been drawn yet.
    bool shows_text() const;

    // One line per cell in row order, as four hexadecimal numbers, as the cell looks;
    // read() takes it back.
    std::string serialized() const;
    bool read(std::string_view text);
    // The glyphs row by row in UTF-8, for a person to look at.
    std::string text() const;

private:
    EmulatedCell& at(int row, int column);
    const EmulatedCell& at(int row, int column) const;
    void fault(std::string what);
    // Strict: notes a fault when `what` depends on where a glyph in the last column left
    // the cursor.
    void relies_on_cursor(std::string_view what);
    void control_byte(unsigned char byte);
    std::size_t put_utf8(std::string_view bytes);
    std::size_t escape(std::string_view bytes);
    std::size_t control_sequence(std::string_view bytes);
    bool in_strict_vocabulary(char final_byte, bool is_private, const ControlParameters& p);
    void apply(char final_byte, bool is_private, const ControlParameters& parameters);
    void set_mode(bool is_private, const ControlParameters& parameters, bool on);
    void set_region(const ControlParameters& parameters);
    void select_graphic_rendition(const ControlParameters& parameters);
    void put(std::uint32_t glyph);
    void line_feed(bool returns);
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

    Strictness strictness_;
    TerminalSize size_;
    bool line_feed_returns_;
    std::vector<EmulatedCell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool wrap_pending_ = false;
    bool autowrap_ = true;
    int top_ = 1;  // the scroll region's rows
    int bottom_;
    EmulatedCell pen_;  // the colours and attributes the next glyph gets; its glyph unused
    int saved_row_ = 1;
    int saved_column_ = 1;
    EmulatedCell saved_pen_;
    std::uint32_t last_glyph_ = ' ';
    std::string partial_;  // an unfinished sequence or UTF-8 glyph at the end of the last feed
    std::vector<std::string> faults_;
};

}  // namespace console
