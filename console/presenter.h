// Shows the emulated screen (80 x 25, or 20 to 24 rows in a shorter window) on a terminal
// during the full-screen phase.
//
// A frame is what the terminal should show: every cell with its glyph and the colours its
// attribute names through the attribute registers and the DAC, mirrored at the terminal's
// top-left, with a status row below where the window has room; or, while the window is
// too small for the page, a short notice instead of a cut-off page. The presenter keeps
// the frame it last sent and turns the next one into the
// bytes that make the difference: only changed cells, colour only where it changes, the
// cursor moved only where the next changed cell is not where the cursor already stands,
// and nothing at all when nothing changed. Each row goes out in whichever of two ways is
// shorter for it: cell by cell from left to right, or colour by colour. Where the page
// moved up or down by some rows, the terminal is told to move them too when that makes
// the frame shorter; the scroll region that confines the move is reset within the same
// frame. In a window wider than the page, the columns past it keep the terminal's own
// colours: no erase reaches into them, and rows that the terminal moves in come in in
// those colours. Rows and columns are 1-based.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "charset/glyph_table.h"
#include "console/page_scroll.h"
#include "console/pen.h"
#include "console/row_change.h"
#include "console/shown_cell.h"
#include "console/terminal_colour.h"
#include "console/terminal_size.h"
#include "console/text_screen.h"
#include "console/video_palette.h"

namespace console {

// Alternate screen on, cursor hidden, alternate-scroll mode on (a mouse wheel arrives as
// Up and Down keys), and the undo of all three with the colours reset. The undo also
// resets the scroll region, which an ending between two writes of a frame may leave set.
inline constexpr std::string_view enter_full_screen = "\x1b[?1049h\x1b[?25l\x1b[?1007h";
inline constexpr std::string_view leave_full_screen =
    "\x1b[r\x1b[?1007l\x1b[0m\x1b[?1049l\x1b[?25h";

// Rows `first` to `last`; none where first is past last.
struct Rows {
    int first = 1;
    int last = 0;
};

struct Frame {
    // False while the window is too small for the page: the notice shows instead.
    bool page_fits = true;
    TerminalSize size{};
    int page_rows = screen_rows;  // the text mode's rows
    int rows = screen_rows;       // page_rows, and one more for a status row below them
    std::array<ShownCell, (screen_rows + 1) * screen_columns> cells{};
    // Where the cursor shows, while text is typed; hidden otherwise.
    std::optional<CursorPlace> cursor;
};

// The screen as it shows in a window of `size`; with a `status` text, in a quiet grey in
// the row below the page where the window has one to spare; with the `cursor` shown there
// (a row past the page is the status row's).
Frame make_frame(const TextScreen& screen, const VideoPalette& palette, ColourMode mode,
                 TerminalSize size, std::string_view status = {},
                 std::optional<CursorPlace> cursor = std::nullopt);

class Presenter {
public:
    // The page's bytes show as the forms of `page_glyphs`: the characters of the code page
    // the text is in.
    explicit Presenter(const charset::GlyphTable& page_glyphs = charset::cp437_glyphs())
        : page_glyphs_(page_glyphs) {}

    // The bytes that turn what the terminal shows into `next`; empty when nothing changed.
    std::string present(const Frame& next);

    // Forgets what the terminal shows, so the next present() repaints everything.
    void invalidate() { shown_.reset(); }

private:
    std::string repaint(const Frame& next);
    // The bytes of one row, drawn both ways before one is chosen.
    struct RowDrafts {
        std::string column_order;
        std::string colour_order;
    };

    void draw_changes(const Frame& next, std::string& out);
    void show_cursor(const Frame& next, std::string& out);
    // With `shown` none, or for the rows `not_known`, every cell is drawn.
    void draw_cells(const Frame& next, const Frame* shown, Rows not_known, Pen& pen,
                    std::string& out);
    void draw_row(const RowChange& change, const std::optional<ColourPair>& last, Pen& pen,
                  std::string& out);

    charset::GlyphTable page_glyphs_;
    std::optional<Frame> shown_;
    // The cursor and colours after the last bytes sent.
    Pen pen_;
    RowDrafts drafts_;
    PageLooks shown_looks_;
    // What the terminal shows once it has moved the page's rows; kept for its room.
    Frame moved_;
};

}  // namespace console
