// A small terminal for tests: it interprets the controls that the presenter sends and keeps
// the cells they leave, so a test can check that the bytes make the frame they were made for.
//
// It knows CUP, CUF, CUB, CUU, CUD, CHA, EL, ED 2, the SGR colours (reset, 38/48 with 5 or
// 2), carriage return, line feed, backspace and UTF-8 glyphs. Anything else counts as a
// fault, and so does a line feed on the last row, which would scroll. Where the cursor goes
// after a glyph in column 80 differs between terminals and window widths, so anything but an
// absolute move after it counts as a fault too.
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
    explicit EmulatedTerminal(bool line_feed_returns = false);

    void feed(std::string_view bytes);

    // What went wrong so far, empty when nothing did.
    const std::vector<std::string>& faults() const { return faults_; }

    // The cells of the page that do not look as the frame has them, as "row,column" texts.
    std::vector<std::string> differences_from(const Frame& frame) const;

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
    bool trusts_cursor(std::string_view what);

    bool line_feed_returns_;
    std::vector<EmulatedCell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool past_last_column_ = false;
    std::optional<TerminalColour> foreground_;
    std::optional<TerminalColour> background_;
    std::vector<std::string> faults_;
};

}  // namespace console
