#include "viewer/render/page_renderer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "viewer/grammar/colour_codes.h"

namespace viewer {

namespace {

constexpr int first_column = 3;
// A plain line fills columns 3..78.
constexpr std::size_t row_width = 76;
constexpr std::string_view overflow_mark = "\xAE";
// Enough blanks for the rest of any row up to column 78.
constexpr std::string_view blanks =
    "                                                                              ";
static_assert(blanks.size() == 78);

// Reads the line backwards over every character, code characters included, so a marker
// byte inside a definition's digits counts as well. An unmatched definition lets the scan
// go on to the left.
std::optional<int> last_colour_of(std::string_view line, const SlotTable& slots) {
    for (std::size_t i = line.size(); i-- > 0;) {
        if (!is_marker(line[i])) continue;
        if (auto colour = selected_attribute(code_at(line.substr(i)), slots)) return colour;
    }
    return std::nullopt;
}

// Whether visible character `at` lies in one of `runs`, which are in order; `next` is the
// first run that may still hold it, and moves on as `at` does.
bool in_runs(const std::vector<VisibleRange>& runs, std::size_t at, std::size_t& next) {
    while (next < runs.size() && runs[next].first + runs[next].length <= at) ++next;
    return next < runs.size() && runs[next].first <= at;
}

// The row goes out as one text, or, where some of it is highlighted, as runs that are
// and are not, ending where the one text would.
void draw_plain_line(std::string_view line, const std::vector<VisibleRange>& runs,
                     console::Console& console) {
    std::array<char, row_width> row;
    row.fill(' ');
    const auto shown = std::min(line.size(), row_width);
    std::copy_n(line.begin(), shown, row.begin());
    const std::string_view text(row.data(), row.size());
    std::size_t next = 0;
    for (std::size_t at = 0; at < text.size();) {
        const bool lit = at < shown && in_runs(runs, at, next);
        std::size_t end = at + 1;
        while (end < text.size() && (end < shown && in_runs(runs, end, next)) == lit) ++end;
        if (lit) console.set_highlight(true);
        console.write_text(text.substr(at, end - at));
        if (lit) console.set_highlight(false);
        at = end;
    }
}

// Visible characters go out one at a time, so the console wraps them at column 80.
void draw_coded_line(std::string_view line, const SlotTable& slots,
                     const std::vector<VisibleRange>& runs, console::Console& console) {
    std::size_t visible = 0;
    std::size_t next = 0;
    scan_codes(
        line,
        [&](std::string_view text) {
            for (std::size_t i = 0; i < text.size(); ++i, ++visible) {
                const bool lit = in_runs(runs, visible, next);
                if (lit) console.set_highlight(true);
                console.write_text(text.substr(i, 1));
                if (lit) console.set_highlight(false);
            }
        },
        [&](const ColourCode& code) {
            if (auto colour = selected_attribute(code, slots)) console.set_foreground(*colour);
        });
}

// Marks a line that reached column 80, or blanks the rest of the row up to column 78.
void end_coded_row(console::Console& console) {
    const int column = console.cursor_column();
    if (column == console::screen_columns) {
        console.write_text(overflow_mark);
        return;
    }
    console.write_text(blanks.substr(0, static_cast<std::size_t>(79 - column)));
}

}  // namespace

int colour_search(const LineStore& lines, const SlotTable& slots, LineNumber top) {
    const LineNumber marked = lines.last_marked_line_before(top);
    if (marked < 1) return 15;
    return last_colour_of(lines.line(marked), slots).value_or(15);
}

void draw_page(const LineStore& lines, const SlotTable& slots, LineNumber top,
               console::Console& console, const LineHighlights& highlights) {
    const int colour = colour_search(lines, slots, top);
    if (colour != 15) console.set_foreground(colour);
    const int rows = console.page_rows();
    for (int row = 1; row <= rows; ++row) {
        const std::string_view line = lines.line(top + row - 1);
        console.place_cursor(row, first_column);
        const std::vector<VisibleRange> runs =
            highlights && !line.empty() ? highlights(line) : std::vector<VisibleRange>{};
        // Rows past the last line read as empty lines, which are plain.
        if (!line.empty() && holds_marker(line)) {
            draw_coded_line(line, slots, runs, console);
            end_coded_row(console);
        } else {
            draw_plain_line(line, runs, console);
        }
    }
}

}  // namespace viewer
