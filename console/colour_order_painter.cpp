#include "console/colour_order_painter.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace console {

namespace {

// A sweep writes the glyphs of one of the row's pairs of colours, or blanks only: those of
// the background of the blank in `blank_column`, which it takes the foreground of along where
// the background goes out anyway.
struct Sweep {
    int colours;  // no_colours: blanks only
    int blank_column;
};

constexpr int no_sweep = -1;
// A sweep for each cell at most, and one for the erase.
constexpr std::size_t most_sweeps = screen_columns + 1;

std::size_t at(int index) { return static_cast<std::size_t>(index); }

TerminalColour background_of(const RowChange& change, const Sweep& sweep) {
    return sweep.colours == no_colours ? next_cell(change, sweep.blank_column).background
                                       : change.glyph_colours[at(sweep.colours)].background;
}

std::optional<TerminalColour> foreground_of(const RowChange& change, const Sweep& sweep) {
    if (sweep.colours == no_colours) return std::nullopt;
    return change.glyph_colours[at(sweep.colours)].foreground;
}

// The sweeps, one for each pair of colours of the changed glyphs and then one of blanks only
// for each background that has none; the order they are drawn in; which of them writes each
// cell and the columns that each writes, sweep after sweep, from left to right. Sweeps are
// named by their place in the order.
struct SweepPlan {
    std::array<Sweep, most_sweeps> sweeps;
    int count = 0;
    std::array<int, most_sweeps> order;
    std::array<int, screen_columns> sweep_of;  // no_sweep: the cell is not written
    std::array<int, screen_columns> columns;
    std::array<int, most_sweeps + 1> first_column_at;  // of each sweep in `columns`
    int erase_from = 0;                                // 0: nothing erased
    int erasing_sweep = no_sweep;

    const Sweep& sweep(int place) const { return sweeps[at(order[at(place)])]; }
};

void add_blanks_sweep(const RowChange& change, int column, SweepPlan& plan) {
    const TerminalColour background = next_cell(change, column).background;
    const auto end = plan.sweeps.begin() + plan.count;
    const bool in_background = std::any_of(plan.sweeps.begin(), end, [&](const Sweep& sweep) {
        return background_of(change, sweep) == background;
    });
    if (!in_background) plan.sweeps[at(plan.count++)] = Sweep{no_colours, column};
}

void add_sweeps(const RowChange& change, int drawn_to, bool erases, SweepPlan& plan) {
    for (int colours = 0; colours < change.glyph_colour_count; ++colours) {
        plan.sweeps[at(plan.count++)] = Sweep{colours, 0};
    }
    const ShownCell* previous_blank = nullptr;
    for (int column = 1; column < drawn_to; ++column) {
        if (!needs_drawing(change, column) || !shows_blank(change, column)) continue;
        const ShownCell& blank = next_cell(change, column);
        if (!previous_blank || previous_blank->background != blank.background) {
            add_blanks_sweep(change, column, plan);
        }
        previous_blank = &blank;
    }
    if (erases) add_blanks_sweep(change, screen_columns, plan);
}

// Most glyphs first, of as many the first in the row; then the colours in force to the
// front and `last` to the end. Blanks only come after all glyphs.
void put_in_order(const RowChange& change, const Pen& pen, const std::optional<ColourPair>& last,
                  SweepPlan& plan) {
    const std::span<int> order = std::span(plan.order).first(at(plan.count));
    std::iota(order.begin(), order.end(), 0);
    const auto glyphs = [&](int sweep) {
        const int colours = plan.sweeps[at(sweep)].colours;
        return colours == no_colours ? 0 : change.glyphs_in[at(colours)];
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return glyphs(a) > glyphs(b); });
    const auto in_colours = [&](const std::optional<TerminalColour>& foreground,
                                const std::optional<TerminalColour>& background) {
        return [&, foreground, background](int sweep) {
            const Sweep& s = plan.sweeps[at(sweep)];
            return foreground_of(change, s) == foreground && background_of(change, s) == background;
        };
    };
    const auto in_force =
        std::find_if(order.begin(), order.end(), in_colours(pen.foreground, pen.background));
    if (in_force != order.end()) std::rotate(order.begin(), in_force, in_force + 1);
    if (last && !order.empty()) {
        const auto ending = std::find_if(order.begin() + 1, order.end(),
                                         in_colours(last->foreground, last->background));
        if (ending != order.end()) std::rotate(ending, ending + 1, order.end());
    }
}

// The first sweep in each blank's background writes it.
void assign_blanks(const RowChange& change, int drawn_to, SweepPlan& plan) {
    int previous = no_sweep;
    for (int column = 1; column < drawn_to; ++column) {
        if (!needs_drawing(change, column) || !shows_blank(change, column)) continue;
        const TerminalColour background = next_cell(change, column).background;
        if (previous == no_sweep || background_of(change, plan.sweep(previous)) != background) {
            previous = 0;
            while (background_of(change, plan.sweep(previous)) != background) ++previous;
        }
        plan.sweep_of[at(column - 1)] = previous;
    }
}

// Of the sweeps in the erased blanks' background, the one that ends nearest to them.
int erasing_sweep(const RowChange& change, const SweepPlan& plan, TerminalColour background) {
    for (int column = plan.erase_from - 1; column >= 1; --column) {
        const int sweep = plan.sweep_of[at(column - 1)];
        if (sweep != no_sweep && background_of(change, plan.sweep(sweep)) == background) {
            return sweep;
        }
    }
    int first = 0;
    while (background_of(change, plan.sweep(first)) != background) ++first;
    return first;
}

void group_columns(SweepPlan& plan) {
    std::array<int, most_sweeps + 1> next{};
    for (const int sweep : plan.sweep_of) {
        if (sweep != no_sweep) ++next[at(sweep) + 1];
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    plan.first_column_at = next;
    for (int column = 1; column <= screen_columns; ++column) {
        const int sweep = plan.sweep_of[at(column - 1)];
        if (sweep != no_sweep) plan.columns[at(next[at(sweep)]++)] = column;
    }
}

SweepPlan plan_sweeps(const RowChange& change, const Pen& pen,
                      const std::optional<ColourPair>& last) {
    const int blank_end = blank_end_start(change);
    const bool erases = blank_end <= screen_columns && drawings_from(change, blank_end) > 0;
    const int drawn_to = erases ? blank_end : screen_columns + 1;
    SweepPlan plan;
    add_sweeps(change, drawn_to, erases, plan);
    put_in_order(change, pen, last, plan);
    // Until now the sweeps of glyphs were named by their pair of colours.
    std::array<int, most_sweeps> place_of;
    for (int place = 0; place < plan.count; ++place) place_of[at(plan.order[at(place)])] = place;
    for (std::size_t i = 0; i < screen_columns; ++i) {
        const int colours = change.colours_of[i];
        plan.sweep_of[i] = colours == no_colours ? no_sweep : place_of[at(colours)];
    }
    assign_blanks(change, drawn_to, plan);
    if (erases) {
        plan.erase_from = blank_end;
        plan.erasing_sweep =
            erasing_sweep(change, plan, next_cell(change, screen_columns).background);
    }
    group_columns(plan);
    return plan;
}

// Writes over the cells from the cursor up to `column` where that is harmless and no longer
// than moving; false, having written nothing, where it is not. A cell that a later sweep
// writes again may take any glyph of one byte; any other must show right as written.
bool write_over(const RowChange& change, const SweepPlan& plan, int sweep, int column, Pen& pen,
                std::string& out) {
    const CursorPlace to{change.row, column};
    if (pen.cursor.row != change.row || pen.cursor.column <= 0 || pen.cursor.column >= column) {
        return false;
    }
    const std::optional<TerminalColour> foreground = foreground_of(change, plan.sweep(sweep));
    const std::optional<TerminalColour> background = background_of(change, plan.sweep(sweep));
    const std::size_t longest = cursor_move_size(pen.cursor, to);
    const std::size_t start = out.size();
    for (int c = pen.cursor.column; c < column; ++c) {
        const std::string_view glyph = glyph_bytes(change, c);
        const bool written_again = plan.sweep_of[at(c - 1)] > sweep;
        if (!written_again && !shows_right_in(change, c, foreground, background)) {
            out.resize(start);
            return false;
        }
        append_glyph(written_again && glyph.size() > 1 ? " " : glyph, out);
        if (out.size() - start > longest) {
            out.resize(start);
            return false;
        }
    }
    pen.cursor = to;
    return true;
}

void draw_sweep(const RowChange& change, const SweepPlan& plan, int sweep, Pen& pen,
                std::string& out) {
    const Sweep& s = plan.sweep(sweep);
    const std::optional<TerminalColour> foreground = foreground_of(change, s);
    const TerminalColour background = background_of(change, s);
    bool started = false;
    const auto reach = [&](int column) {
        if (started) {
            if (!write_over(change, plan, sweep, column, pen, out)) {
                move_pen(pen, {change.row, column}, out);
            }
            return;
        }
        move_pen(pen, {change.row, column}, out);
        const bool takes_foreground = foreground || pen.background != background;
        // A sweep of glyphs has no blank column: its cell is looked at only by sweeps of blanks.
        set_pen_colours(pen,
                        takes_foreground
                            ? (foreground ? *foreground
                                          : next_cell(change, s.blank_column).foreground)
                            : std::optional<TerminalColour>{},
                        background, out);
        started = true;
    };
    for (int i = plan.first_column_at[at(sweep)]; i < plan.first_column_at[at(sweep) + 1]; ++i) {
        const int column = plan.columns[at(i)];
        reach(column);
        put_glyph(pen, glyph_bytes(change, column), out);
    }
    if (plan.erasing_sweep == sweep) {
        reach(plan.erase_from);
        out += erase_to_row_end;
    }
}

}  // namespace

void paint_in_colour_order(const RowChange& change, const std::optional<ColourPair>& last, Pen& pen,
                     std::string& out) {
    const SweepPlan plan = plan_sweeps(change, pen, last);
    for (int sweep = 0; sweep < plan.count; ++sweep) {
        draw_sweep(change, plan, sweep, pen, out);
    }
}

}  // namespace console
