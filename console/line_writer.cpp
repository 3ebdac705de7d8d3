/*
 * Turns code page 437 bytes into UTF-8 with colour codes and line breaks, and returns the result
 * for the caller to send. The column and the colour carry over between calls, so the pieces must
 * be sent in the order they were made.
 */
#include "console/line_writer.h"

#include <algorithm>

#include "console/cp437_text.h"
#include "console/text_screen.h"

namespace console {

namespace {
constexpr std::string_view reset_colours = "\x1b[0m";
constexpr int past_last_column = screen_columns + 1;
}  // namespace

std::string LineWriter::write(std::string_view bytes, TerminalColour foreground) {
    std::string out;
    if (bytes.empty()) return out;
    if (with_colours_ && foreground_ != foreground) {
        out += "\x1b[";
        append_sgr_colour(foreground, true, out);
        out += 'm';
        foreground_ = foreground;
    }
    if (breaks_ == RowBreaks::none) {
        for (const char byte : bytes) out += cp437_glyph_utf8(static_cast<std::uint8_t>(byte));
        // Only whether the line holds text counts now, for finish().
        column_ = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(column_) + bytes.size(), past_last_column));
        return out;
    }
    if (starts_new_row(column_, bytes.size())) {
        out += '\n';
        column_ = 1;
    }
    for (const char byte : bytes) {
        // The break waits for a further byte: 80 bytes from column 1 leave column_ at 81, and
        // end_line() then adds one newline, not two.
        if (column_ == past_last_column) {
            out += '\n';
            column_ = 1;
        }
        out += cp437_glyph_utf8(static_cast<std::uint8_t>(byte));
        ++column_;
    }
    return out;
}

std::string LineWriter::end_line() {
    column_ = 1;
    return "\n";
}

std::string LineWriter::finish(bool end_unfinished_line) {
    std::string out(colour_undo());
    // Forgotten here, so a later coloured write() sends its colour again.
    foreground_.reset();
    if (end_unfinished_line && column_ != 1) out += end_line();
    return out;
}

std::string_view LineWriter::colour_undo() const {
    return foreground_ ? reset_colours : std::string_view{};
}

}  // namespace console
