#include "console/presenter.h"

#include <span>

#include "console/colour_order_painter.h"
#include "console/column_order_painter.h"
#include "console/cp437_text.h"
#include "console/page_scroll.h"

namespace console {

namespace {

constexpr std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
}

// Past the page's last column a wider window shows the terminal's own colours, which an
// erase to the row's end would paint over. The page's rows show in `page_glyphs`; the
// status row below them is the viewer's own text, in code page 437.
RowChange change_of_row(const Frame& next, const Frame* shown, int row,
                        const charset::GlyphTable& page_glyphs) {
    const std::span<const ShownCell, screen_columns> next_row{&next.cells[index_of(row, 1)],
                                                              screen_columns};
    const bool ends_at_window_edge = next.size.columns <= screen_columns;
    const charset::GlyphTable& glyphs =
        row <= next.page_rows ? page_glyphs : charset::cp437_glyphs();
    if (!shown) return row_change(row, next_row, {}, ends_at_window_edge, glyphs);
    return row_change(row, next_row, {&shown->cells[index_of(row, 1)], screen_columns},
                      ends_at_window_edge, glyphs);
}

// The rows of the page that a move of `up` rows brings in.
Rows rows_coming_in(int up, int page_rows) {
    if (up > 0) return {page_rows - up + 1, page_rows};
    return {1, -up};
}

bool page_fits(const TextScreen& screen, TerminalSize size) {
    return size.rows >= screen.rows() && size.columns >= screen_columns;
}

// Two lines: what the full page needs, and what still works and which key quits.
std::string notice_text(TerminalSize size) {
    std::string notice;
    const auto add_line = [&](const std::string& line) {
        append_cp437_as_utf8(line.substr(0, static_cast<std::size_t>(size.columns)), notice);
    };
    add_line("ctview braucht 80 x 25, das Fenster hat " + std::to_string(size.columns) + " x " +
             std::to_string(size.rows));
    if (size.rows >= 2) {
        notice += "\r\n";
        add_line("Ab 80 x 20 zeigt es k\x81rzere Seiten. Esc oder q beendet ctview.");
    }
    return notice;
}

// The status row: the text cut to the row, in the grey of the page's text on black, from
// fixed colours so that a file's colour definitions never tint it.
void fill_status_row(std::string_view status, ColourMode mode, Frame& frame) {
    const ShownCell blank{' ', terminal_colour(Rgb6{42, 42, 42}, mode),
                          terminal_colour(Rgb6{0, 0, 0}, mode)};
    for (int column = 1; column <= screen_columns; ++column) {
        ShownCell cell = blank;
        const auto at = static_cast<std::size_t>(column - 1);
        if (at < status.size()) cell.glyph = static_cast<std::uint8_t>(status[at]);
        frame.cells[index_of(frame.rows, column)] = cell;
    }
}

}  // namespace

Frame make_frame(const TextScreen& screen, const VideoPalette& palette, ColourMode mode,
                 TerminalSize size, std::string_view status, std::optional<CursorPlace> cursor) {
    Frame frame;
    frame.size = size;
    frame.page_fits = page_fits(screen, size);
    frame.page_rows = screen.rows();
    frame.rows = frame.page_rows;
    // Only 16 colours can show at once, so each is looked up (and, with 256 colours, matched
    // to the nearest) once per frame rather than once per cell.
    std::array<TerminalColour, 16> colours;
    for (int attribute = 0; attribute < 16; ++attribute) {
        colours[static_cast<std::size_t>(attribute)] =
            terminal_colour(palette.colour_of(attribute), mode);
    }
    for (int row = 1; row <= frame.page_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            ShownCell shown{
                cell.glyph,
                colours[static_cast<std::size_t>(foreground_of(cell.attribute))],
                colours[static_cast<std::size_t>(background_of(cell.attribute))],
            };
            if (is_highlight(cell.attribute)) std::swap(shown.foreground, shown.background);
            frame.cells[index_of(row, column)] = shown;
        }
    }
    if (!status.empty() && size.rows > frame.page_rows) {
        frame.rows = frame.page_rows + 1;
        fill_status_row(status, mode, frame);
    }
    if (cursor && frame.page_fits && cursor->row >= 1 && cursor->row <= frame.rows &&
        cursor->column >= 1 && cursor->column <= screen_columns) {
        frame.cursor = cursor;
    }
    return frame;
}

std::string Presenter::present(const Frame& next) {
    std::string out;
    if (!shown_ || shown_->page_fits != next.page_fits || shown_->rows != next.rows ||
        (!next.page_fits && shown_->size != next.size)) {
        out = repaint(next);
    } else if (next.page_fits) {
        draw_changes(next, out);
    }
    show_cursor(next, out);
    shown_ = next;
    return out;
}

// The cursor is hidden but where text is typed; a repaint leaves it hidden.
void Presenter::show_cursor(const Frame& next, std::string& out) {
    const bool was_shown = shown_ && shown_->cursor;
    if (next.cursor) {
        move_pen(pen_, *next.cursor, out);
        if (!was_shown) out += "\x1b[?25h";
    } else if (was_shown) {
        out += "\x1b[?25l";
    }
}

// Clears with the terminal's own colours, so that the part of a larger window outside the
// page stays in the user's background.
std::string Presenter::repaint(const Frame& next) {
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    pen_ = Pen{};
    pen_.cursor = {1, 1};
    if (next.page_fits) {
        shown_looks_ = page_looks(next.cells, next.page_rows);
        draw_cells(next, nullptr, {}, pen_, out);
    } else {
        out += notice_text(next.size);
        pen_.cursor = {};
    }
    return out;
}

// The rows that come in when the terminal moves the page take the background in force.
// Where that is not known, or where the window is wider than the page (the rows that come
// in are as wide as the window), they come in in the terminal's own colours and are drawn
// whole.
void Presenter::draw_changes(const Frame& next, std::string& out) {
    const int rows = next.page_rows;
    const PageLooks next_looks = page_looks(next.cells, rows);
    const int up = page_move(shown_looks_, next_looks);
    shown_looks_ = next_looks;
    Pen moved_pen = pen_;
    draw_cells(next, &*shown_, {}, pen_, out);
    if (up == 0) return;
    std::string moved_out;
    const bool fill_known = moved_pen.background && next.size.columns <= screen_columns;
    if (!fill_known) {
        moved_out += "\x1b[0m";
        moved_pen.foreground.reset();
        moved_pen.background.reset();
    }
    append_page_move(up, rows, next.size.rows, moved_pen, moved_out);
    moved_ = *shown_;
    move_cells(moved_.cells, rows, up, moved_pen.background.value_or(TerminalColour{}));
    draw_cells(next, &moved_, fill_known ? Rows{} : rows_coming_in(up, rows), moved_pen,
               moved_out);
    if (moved_out.size() < out.size()) {
        out = std::move(moved_out);
        pen_ = moved_pen;
    }
}

// Each row ends in the colours that the row after would likely begin with, so that they
// go out once for both.
void Presenter::draw_cells(const Frame& next, const Frame* shown, Rows not_known, Pen& pen,
                           std::string& out) {
    const auto change = [&](int row) {
        const bool known = row < not_known.first || row > not_known.last;
        return change_of_row(next, known ? shown : nullptr, row, page_glyphs_);
    };
    std::optional<RowChange> this_row = change(1);
    for (int row = 1; row <= next.rows; ++row) {
        std::optional<RowChange> following;
        if (row < next.rows) following = change(row + 1);
        draw_row(*this_row, following ? commonest_glyph_colours(*following) : std::nullopt, pen,
                 out);
        this_row = following;
    }
}

// Of the two ways, the one that is shorter; on a tie, cell by cell.
void Presenter::draw_row(const RowChange& change, const std::optional<ColourPair>& last,
                         Pen& pen, std::string& out) {
    Pen column_order_pen = pen;
    Pen colour_order_pen = pen;
    drafts_.column_order.clear();
    drafts_.colour_order.clear();
    paint_in_column_order(change, column_order_pen, drafts_.column_order);
    paint_in_colour_order(change, last, colour_order_pen, drafts_.colour_order);
    const bool colour_order = drafts_.colour_order.size() < drafts_.column_order.size();
    out += colour_order ? drafts_.colour_order : drafts_.column_order;
    pen = colour_order ? colour_order_pen : column_order_pen;
}

}  // namespace console
