/*
 * Cuts the text to 76 characters and puts it in the status row if one is shown, else over the
 * page's last row; the row number is passed back so that the typing cursor lands where the text
 * went.
 */
#include "viewer/last_row.h"

#include <algorithm>
#include <string>

namespace viewer {

namespace {

constexpr int text_column = 3;
constexpr std::size_t row_width = 76;

// The row that show_last_row wrote to.
int write_last_row(std::string_view text, console::Console& console) {
    const std::string_view shown = text.substr(0, row_width);
    if (console.status_row_shown()) {
        console.show_status(std::string(text_column - 1, ' ') + std::string(shown));
        return console.page_rows() + 1;
    }
    std::string row(shown);
    // Blanks cover what the page had in the rest of these columns.
    row.resize(row_width, ' ');
    console.set_colours(15, 0);
    console.place_cursor(console.page_rows(), text_column);
    console.write_text(row);
    return console.page_rows();
}

}  // namespace

void show_last_row(std::string_view text, console::Console& console) {
    write_last_row(text, console);
}

void show_last_row_typing(std::string_view text, console::Console& console) {
    const int row = write_last_row(text, console);
    // Ten characters put the cursor in column 13; 75 or more keep it in column 78.
    const auto column = text_column + static_cast<int>(std::min(text.size(), row_width - 1));
    console.show_typing_cursor(row, column);
}

}  // namespace viewer
