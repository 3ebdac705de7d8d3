// Shows the emulated 80 x 25 screen on a terminal during the full-screen phase.
//
// A frame is what the terminal should show: every cell with its glyph and the colours its
// attribute names through the attribute registers and the DAC, mirrored at the terminal's
// top-left; or, while the window is smaller than 80 x 25, a short notice instead of a
// cut-off page. The presenter keeps the frame it last sent and turns the next one into the
// bytes that make the difference: only changed cells, colour only where it changes, the
// cursor moved only where the next changed cell is not where the cursor already stands,
// and nothing at all when nothing changed. Rows and columns are 1-based.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal_colour.h"
#include "console/terminal_size.h"
#include "console/text_screen.h"
#include "console/video_palette.h"

namespace console {

// Alternate screen on, cursor hidden, alternate-scroll mode on (a mouse wheel arrives as
// Up and Down keys), and the undo of all three with the colours reset.
inline constexpr std::string_view enter_full_screen = "\x1b[?1049h\x1b[?25l\x1b[?1007h";
inline constexpr std::string_view leave_full_screen =
    "\x1b[?1007l\x1b[0m\x1b[?1049l\x1b[?25h";

struct ShownCell {
    std::uint8_t glyph = ' ';
    TerminalColour foreground{};
    TerminalColour background{};
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct Frame {
    // False while the window is too small for the page: the notice shows instead.
    bool page_fits = true;
    TerminalSize size{};
    std::array<ShownCell, screen_rows * screen_columns> cells{};
};

Frame make_frame(const TextScreen& screen, const VideoPalette& palette, ColourMode mode,
                 TerminalSize size);

class Presenter {
public:
    // The bytes that turn what the terminal shows into `next`; empty when nothing changed.
    std::string present(const Frame& next);

    // Forgets what the terminal shows, so the next present() repaints everything.
    void invalidate() { shown_.reset(); }

private:
    std::string repaint(const Frame& next);
    void draw_cells(const Frame& next, const Frame* shown, std::string& out);
    bool lone_gap(const Frame& next, const Frame& shown, int row, int column) const;
    void move_to(int row, int column, std::string& out);
    void set_colours(const ShownCell& cell, std::string& out);

    std::optional<Frame> shown_;
    // Where the terminal's cursor stands and which colours it writes with, after the last
    // bytes sent; 0 and none stand for "not known".
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    std::optional<TerminalColour> foreground_;
    std::optional<TerminalColour> background_;
};

}  // namespace console
