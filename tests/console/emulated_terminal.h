// A small terminal for tests: it interprets the controls that the presenter sends and keeps
// the cells they leave, so a test can check that the bytes make the frame they were made for.
//
// It knows CUP, CUF, CUB, CUU, CUD, CHA, EL, ED 2, the SGR colours (reset, 38/48 with 5 or
// 2), carriage return, line feed, backspace and UTF-8 glyphs, and the scroll region as xterm
// has it with origin mode off: DECSTBM (which homes the cursor), SU and SD (which leave it
// where it is), index and reverse index, and a line feed at the region's bottom row, which
// moves the region's rows up. Rows that come in, like erased cells, take the background in
// force. It also takes what a signal's undo sends after a frame cut anywhere: CAN, which
// ends a sequence unfinished (a glyph cut short shows as a replacement), and the private
// modes of the full screen (1049, 25, 1007), which change no cell here. Anything else counts
// as a fault. Where the cursor goes after a glyph in the last
// column differs between terminals and window widths, so anything but an absolute move or a
// move of the rows after it counts as a fault too. The window may be larger than the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/presenter.h"

namespace console {

struct EmulatedCell {
    std::string glyph = "?";
    std::optional<TerminalColour> foreground;  // none: the terminal's own
    std::optional<TerminalColour> background;  // none: the terminal's own
};

class EmulatedTerminal {
public:
    // With `line_feed_returns`, as with output processing on, a line feed also returns.
    explicit EmulatedTerminal(bool line_feed_returns = false,
                              TerminalSize size = {screen_rows, screen_columns});

    void feed(std::string_view bytes);

    // What went wrong so far, empty when nothing did.
    const std::vector<std::string>& faults() const { return faults_; }

    // The cells of the page and its status row that do not look as the frame has them, and
    // those of the window around them that are no longer blanks in the terminal's own
    // colours, as "row,column" texts.
    std::vector<std::string> differences_from(const Frame& frame) const;

    // The glyph in a cell of the window, in UTF-8.
    const std::string& glyph_at(int row, int column) const { return cell(row, column).glyph; }

    // Whether the scroll region is the whole window, as it is when nothing has set one.
    bool whole_window_scrolls() const { return top_ == 1 && bottom_ == size_.rows; }

private:
    EmulatedCell& cell(int row, int column);
    const EmulatedCell& cell(int row, int column) const;
    std::size_t control(std::string_view bytes);
    void apply(char final_byte, const std::vector<int>& parameters);
    void move_within_row(char control);
    void move(char final_byte, int count);
    void erase(char final_byte, int how);
    void select_colours(const std::vector<int>& parameters);
    std::size_t put(std::string_view bytes);
    void line_feed();
    void reverse_index();
    void set_region(const std::vector<int>& parameters);
    void set_private_mode(const std::vector<int>& parameters);
    void move_rows(int up);
    bool trusts_cursor(std::string_view what);

    bool line_feed_returns_;
    TerminalSize size_;
    std::vector<EmulatedCell> cells_;
    int top_ = 1;  // the scroll region's rows
    int bottom_ = 1;
    int row_ = 1;
    int column_ = 1;
    bool past_last_column_ = false;
    std::optional<TerminalColour> foreground_;
    std::optional<TerminalColour> background_;
    std::vector<std::string> faults_;
};

}  // namespace console
