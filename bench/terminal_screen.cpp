/*
 * Interprets a terminal byte stream and keeps the resulting grid of cells in memory, so that two
 * screens can be compared, saved and reloaded. feed() joins new bytes to the unfinished tail of
 * the previous call and hands each piece either to put(), which draws a glyph with the current
 * pen, or to escape(), which passes control sequences through control_sequence() to apply().
 * Cursor, margins, pen and pending wrap are shared by these steps. Drawn and erased cells pass
 * through looks() before they are stored, so equality means equal appearance rather than equal
 * bytes sent.
 */
#include "bench/terminal_screen.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace bench {

namespace {

// The top byte tells the kinds apart, so palette index 0 (0x01000000) and direct black
// (0x02000000) both differ from 0, the terminal's own colour.
constexpr std::uint32_t palette_colour = 1u << 24;  // the low byte is the index 0 to 255
constexpr std::uint32_t direct_colour = 2u << 24;   // the low three bytes are red, green, blue
constexpr std::uint32_t replacement_glyph = 0xFFFD;

// A missing number (-1) and an explicit 0 both give the fallback, so CSI A, CSI 0 A and CSI 1 A
// all move one row. Commands for which 0 has its own meaning read the number directly instead.
int parameter(const Parameters& parameters, std::size_t index, int fallback) {
    if (index >= parameters.size() || parameters[index] <= 0) return fallback;
    return parameters[index];
}

// The length of the UTF-8 sequence that `lead` opens, 0 for a byte that opens none.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes 80 to BF and the bytes F8 to FF end here; feed() draws one replacement
    // glyph for each.
    return 0;
}

// Expects exactly the number of bytes that utf8_length() gave for the lead, and at least one.
std::uint32_t utf8_decode(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return lead;
    // The shift leaves only the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. E2 96 88 starts as 2, becomes 0x96 and then 0x2588.
    std::uint32_t glyph = lead & (0x7F >> bytes.size());
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return replacement_glyph;
        glyph = glyph << 6 | (next & 0x3F);
    }
    return glyph;
}

// The reverse of utf8_decode(): six bits go into each continuation byte and the rest into the
// lead, so 0x2588 becomes E2 96 88.
void append_utf8(std::uint32_t glyph, std::string& out) {
    if (glyph < 0x80) {
        out += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        out += static_cast<char>(0xC0 | glyph >> 6);
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else if (glyph < 0x10000) {
        out += static_cast<char>(0xE0 | glyph >> 12);
        out += static_cast<char>(0x80 | (glyph >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | glyph >> 18);
        out += static_cast<char>(0x80 | (glyph >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (glyph >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

// An extended colour after 38 or 48 (";5;n" or ";2;r;g;b"); `i` is left on its last number.
std::uint32_t extended_colour(const Parameters& parameters, std::size_t& i) {
    // 38;5;196 gives 0x010000C4. The caller's loop then steps past the index, which would
    // otherwise be read as an SGR code of its own.
    if (i + 2 < parameters.size() && parameters[i + 1] == 5) {
        i += 2;
        return palette_colour | static_cast<std::uint32_t>(parameters[i] & 0xFF);
    }
    if (i + 4 < parameters.size() && parameters[i + 1] == 2) {
        const auto component = [&](std::size_t k) {
            return static_cast<std::uint32_t>(std::clamp(parameters[i + k], 0, 255));
        };
        // 48;2;255;128;0 gives 0x02FF8000. The components are read relative to i, so i may move
        // only afterwards.
        const std::uint32_t rgb = component(2) << 16 | component(3) << 8 | component(4);
        i += 4;
        return direct_colour | rgb;
    }
    // An incomplete or unknown form does not tell how many numbers belong to it, so the rest of
    // the sequence is skipped and the colour falls back to the terminal's own.
    i = parameters.size();
    return 0;
}

// A cell as it looks: the terminal's own background is taken as black, as the benchmarks'
// terminal has it, and a blank shows no foreground unless an attribute draws it.
ScreenCell looks(ScreenCell cell) {
    constexpr std::uint32_t black = direct_colour;
    if (cell.background == 0 || cell.background == palette_colour) cell.background = black;
    // Underline (4), inverse (7) and strike-through (9) show even on a space, so such a blank
    // keeps its foreground and attributes.
    constexpr std::uint32_t drawn_on_blank = 1u << 4 | 1u << 7 | 1u << 9;
    const bool blank = cell.glyph == ' ' || cell.glyph == 0xA0;
    if (blank && (cell.attributes & drawn_on_blank) == 0) {
        cell.foreground = 0;
        cell.attributes = 0;
    }
    return cell;
}

}  // namespace

// The first cells go through looks() too; otherwise an untouched cell, with background 0, would
// differ from one erased in the default background, which is stored as black.
TerminalScreen::TerminalScreen() : cells_(static_cast<std::size_t>(rows * columns), looks({})) {}

// Turns a 1-based position into a row-major index: row 2, column 1 is cell 80. Nothing is checked
// here, so callers must stay within 1 to rows and 1 to columns.
ScreenCell& TerminalScreen::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

bool TerminalScreen::shows_text() const {
    // Only the glyph counts: a screen filled with coloured spaces still has no text.
    return std::any_of(cells_.begin(), cells_.end(),
                       [](const ScreenCell& cell) { return cell.glyph != ' '; });
}

void TerminalScreen::feed(std::string_view bytes) {
    partial_.append(bytes);
    // This view points into partial_, so nothing called from the loop may change that string; the
    // consumed bytes are erased only once the loop is over.
    const std::string_view data = partial_;
    std::size_t i = 0;
    while (i < data.size()) {
        const auto byte = static_cast<unsigned char>(data[i]);
        const std::string_view rest = data.substr(i);
        if (byte == 0x1B) {
            const std::size_t used = escape(rest);
            // The sequence is still incomplete: its bytes stay in partial_ and are parsed again
            // from ESC when more arrive.
            if (used == 0) break;
            i += used;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            if (byte == '\r') {
                column_ = 1;
                wrap_pending_ = false;
            } else if (byte == '\n' || byte == '\v' || byte == '\f') {
                line_feed();
            } else if (byte == '\b') {
                column_ = std::max(1, column_ - 1);
                wrap_pending_ = false;
            } else if (byte == '\t') {
                // Tab stops are every eight columns: from column 1 or 8 to 9, from 9 to 17, and
                // from 73 on to column 80.
                column_ = std::min(columns, (column_ - 1) / 8 * 8 + 9);
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8_length(byte);
        if (length == 0) {
            put(replacement_glyph);
            ++i;
            continue;
        }
        // A glyph split between two feeds waits for its remaining bytes.
        if (rest.size() < length) break;
        put(utf8_decode(rest.substr(0, length)));
        i += length;
    }
    partial_.erase(0, i);
}

// ESC and what follows it; the bytes used, 0 while the sequence is not complete.
std::size_t TerminalScreen::escape(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    const char kind = bytes[1];
    if (kind == '[') return control_sequence(bytes);
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
        // A string ends with BEL or ST (ESC \).
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            if (bytes[i] == '\a') return i + 1;
            // An ESC that is the last byte so far matches nothing, so the string stays open until
            // the next feed shows whether a backslash follows.
            if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\\') return i + 2;
        }
        return 0;
    }
    if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#' ||
        kind == '%' || kind == ' ') {
        // These take one more byte, such as the character set's letter in ESC ( B, which would
        // otherwise be drawn as text.
        return bytes.size() < 3 ? 0 : 3;
    }
    switch (kind) {
    case 'D': line_feed(); break;
    case 'E': column_ = 1; line_feed(); break;
    case 'M': reverse_index(); break;
    case '7': save_cursor(); break;
    case '8': restore_cursor(); break;
    default: break;  // keypad modes and the like change no cell
    }
    return 2;
}

std::size_t TerminalScreen::control_sequence(std::string_view bytes) {
    std::size_t i = 2;
    const bool is_private = i < bytes.size() && (bytes[i] == '?' || bytes[i] == '>' ||
                                                 bytes[i] == '=' || bytes[i] == '<');
    if (is_private) ++i;
    Parameters parameters;
    int number = -1;  // -1: no digit yet, a default
    bool intermediate = false;
    for (; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= '0' && c <= '9') {
            // Capping before the multiplication keeps the number at 999999 at most, so a long run
            // of digits cannot overflow an int.
            number = std::min(number < 0 ? 0 : number, 99999) * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
            parameters.push_back(number);
            number = -1;
        } else if (c >= 0x20 && c <= 0x2F) {
            intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            // The last number is pushed even when it has no digits, so apply() can rely on p[0]:
            // CSI m arrives as a single -1.
            parameters.push_back(number);
            // A sequence with an intermediate byte is a different command from the one its final
            // byte names alone, so it is consumed without effect.
            if (!intermediate) apply(static_cast<char>(c), is_private, parameters);
            return i + 1;
        } else {
            return i + 1;  // a broken sequence: dropped, as terminals do
        }
    }
    return 0;
}

void TerminalScreen::apply(char final_byte, bool is_private, const Parameters& p) {
    if (final_byte == 'h' || final_byte == 'l') {
        set_mode(is_private, p, final_byte == 'h');
        return;
    }
    if (is_private) return;
    const int n = parameter(p, 0, 1);
    switch (final_byte) {
    // From inside the scroll region or below it the cursor stops at the top margin, from above it
    // at row 1. With margins 5 to 20, moving up 10 from row 7 ends at row 5.
    case 'A': move_to(std::max(row_ - n, row_ >= margin_top_ ? margin_top_ : 1), column_); break;
    case 'B':
    case 'e':
        move_to(std::min(row_ + n, row_ <= margin_bottom_ ? margin_bottom_ : rows), column_);
        break;
    case 'C':
    case 'a': move_to(row_, column_ + n); break;
    case 'D': move_to(row_, column_ - n); break;
    case 'E': move_to(row_ + n, 1); break;
    case 'F': move_to(row_ - n, 1); break;
    case 'G':
    case '`': move_to(row_, n); break;
    case 'd': move_to(n, column_); break;
    case 'H':
    case 'f': move_to(n, parameter(p, 1, 1)); break;
    // Here and for K a missing number means 0, not 1, so p[0] is used without the fallback of n.
    case 'J': erase_in_display(std::max(p[0], 0)); break;
    case 'K': erase_in_line(std::max(p[0], 0)); break;
    case 'X': erase_cells(row_, column_, std::min(columns, column_ + n - 1)); break;
    case '@': insert_cells(n); break;
    case 'P': delete_cells(n); break;
    case 'L':
        // Lines are inserted only with the cursor inside the margins, and the rows below the
        // bottom margin stay put.
        if (row_ >= margin_top_ && row_ <= margin_bottom_) scroll_down(row_, margin_bottom_, n);
        column_ = 1;
        break;
    case 'M':
        if (row_ >= margin_top_ && row_ <= margin_bottom_) scroll_up(row_, margin_bottom_, n);
        column_ = 1;
        break;
    case 'S': scroll_up(margin_top_, margin_bottom_, n); break;
    case 'T': scroll_down(margin_top_, margin_bottom_, n); break;
    case 'b':
        // The bound of one screenful, 2000 glyphs, keeps a huge count from looping for long.
        for (int k = 0; k < std::min(n, rows * columns); ++k) put(last_glyph_);
        break;
    case 'r': {
        const int top = parameter(p, 0, 1);
        const int bottom = std::min(parameter(p, 1, rows), rows);
        // A region needs at least two rows; any other request leaves both the margins and the
        // cursor as they were.
        if (top < bottom) {
            margin_top_ = top;
            margin_bottom_ = bottom;
            move_to(1, 1);
        }
        break;
    }
    case 'm': select_graphic_rendition(p); break;
    case 's': save_cursor(); break;
    case 'u': restore_cursor(); break;
    default: break;  // queries, window operations: no cell changes
    }
}

void TerminalScreen::set_mode(bool is_private, const Parameters& parameters, bool on) {
    if (!is_private) return;
    for (const int mode : parameters) {
        if (mode == 7) autowrap_ = on;
        // The alternate screen starts blank; what the main screen held is of no interest.
        if (mode == 47 || mode == 1047 || mode == 1049) {
            // Mode 1049 uses the same saved position as save_cursor(), so either overwrites the
            // other's; the pen is not saved here.
            if (mode == 1049 && on) saved_row_ = row_, saved_column_ = column_;
            std::fill(cells_.begin(), cells_.end(), looks({}));
            if (mode == 1049 && !on) move_to(saved_row_, saved_column_);
        }
    }
}

void TerminalScreen::select_graphic_rendition(const Parameters& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int code = std::max(parameters[i], 0);
        if (code == 0) {
            // A reset clears colours and attributes together. A missing number, -1, was raised to
            // 0 above, so an empty CSI m resets as well.
            pen_ = ScreenCell{};
        } else if (code >= 1 && code <= 9) {
            pen_.attributes |= 1u << code;
        } else if (code == 21 || code == 22) {
            pen_.attributes &= ~(1u << 1 | 1u << 2);
        } else if (code >= 23 && code <= 29) {
            // The codes that switch off lie 20 above those that switch on: 27 clears bit 7,
            // inverse.
            pen_.attributes &= ~(1u << (code - 20));
        } else if (code >= 30 && code <= 37) {
            pen_.foreground = palette_colour | static_cast<std::uint32_t>(code - 30);
        } else if (code >= 90 && code <= 97) {
            // The bright colours follow the eight basic ones in the palette: 90 is index 8 and 97
            // is index 15.
            pen_.foreground = palette_colour | static_cast<std::uint32_t>(code - 90 + 8);
        } else if (code >= 40 && code <= 47) {
            pen_.background = palette_colour | static_cast<std::uint32_t>(code - 40);
        } else if (code >= 100 && code <= 107) {
            pen_.background = palette_colour | static_cast<std::uint32_t>(code - 100 + 8);
        } else if (code == 38) {
            pen_.foreground = extended_colour(parameters, i);
        } else if (code == 48) {
            pen_.background = extended_colour(parameters, i);
        } else if (code == 39) {
            pen_.foreground = 0;
        } else if (code == 49) {
            pen_.background = 0;
        }
    }
}

void TerminalScreen::put(std::uint32_t glyph) {
    // A glyph in column 80 leaves the cursor there, and only the next glyph moves to a new line. A
    // full line followed by CR LF therefore advances one row, not two. With autowrap off the next
    // glyph overwrites column 80.
    if (wrap_pending_ && autowrap_) {
        column_ = 1;
        line_feed();
    }
    wrap_pending_ = false;
    ScreenCell cell = pen_;
    cell.glyph = glyph;
    at(row_, column_) = looks(cell);
    last_glyph_ = glyph;
    if (column_ < columns) {
        ++column_;
    } else {
        wrap_pending_ = true;
    }
}

void TerminalScreen::line_feed() {
    wrap_pending_ = false;
    // Only the bottom margin scrolls. Below the region the cursor moves down to the last row and
    // then stays; the column never changes here.
    if (row_ == margin_bottom_) {
        scroll_up(margin_top_, margin_bottom_, 1);
    } else if (row_ < rows) {
        ++row_;
    }
}

void TerminalScreen::reverse_index() {
    wrap_pending_ = false;
    if (row_ == margin_top_) {
        scroll_down(margin_top_, margin_bottom_, 1);
    } else if (row_ > 1) {
        --row_;
    }
}

// Rows `top` to `bottom` move up by `count`; the rows that come in are blank in the pen's
// background, as on xterm.
void TerminalScreen::save_cursor() {
    // There is one slot, and a later save replaces it. The pending wrap is not part of it, and
    // restoring clears it through move_to().
    saved_row_ = row_, saved_column_ = column_, saved_pen_ = pen_;
}

void TerminalScreen::restore_cursor() {
    move_to(saved_row_, saved_column_);
    pen_ = saved_pen_;
}

// With rows 5 to 20 and a count of 3, rows 8 to 20 are copied to 5 to 17 and rows 18 to 20 are
// erased. A count beyond the region's height is cut to it, which leaves nothing to copy and erases
// the whole region.
void TerminalScreen::scroll_up(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    const auto first = cells_.begin() + (top - 1) * columns;
    const auto last = cells_.begin() + bottom * columns;
    std::copy(first + count * columns, last, first);
    for (int row = bottom - count + 1; row <= bottom; ++row) erase_cells(row, 1, columns);
}

void TerminalScreen::scroll_down(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    const auto first = cells_.begin() + (top - 1) * columns;
    const auto last = cells_.begin() + bottom * columns;
    // Source and destination overlap with the destination further on, so the copy must run from
    // the end or it would overwrite rows not yet moved.
    std::copy_backward(first, last - count * columns, last);
    for (int row = top; row < top + count; ++row) erase_cells(row, 1, columns);
}

// Both ends are inclusive and cut to the row, and an empty range does nothing. Blanks take the
// pen's background but none of its attributes.
void TerminalScreen::erase_cells(int row, int from, int to) {
    ScreenCell blank;
    blank.background = pen_.background;
    blank = looks(blank);
    for (int column = std::max(from, 1); column <= std::min(to, columns); ++column) {
        at(row, column) = blank;
    }
}

// The cursor stays where it is, and its own cell is erased in both partial forms. Values other
// than 0 to 2 change nothing.
void TerminalScreen::erase_in_display(int how) {
    if (how == 0) {
        erase_in_line(0);
        for (int row = row_ + 1; row <= rows; ++row) erase_cells(row, 1, columns);
    } else if (how == 1) {
        erase_in_line(1);
        for (int row = 1; row < row_; ++row) erase_cells(row, 1, columns);
    } else if (how == 2) {
        for (int row = 1; row <= rows; ++row) erase_cells(row, 1, columns);
    }
}

void TerminalScreen::erase_in_line(int how) {
    if (how == 0) erase_cells(row_, column_, columns);
    if (how == 1) erase_cells(row_, 1, column_);
    if (how == 2) erase_cells(row_, 1, columns);
}

void TerminalScreen::insert_cells(int count) {
    count = std::min(count, columns - column_ + 1);
    // Runs from the right so that each cell is read before it is overwritten. At column 10 with a
    // count of 3, column 80 takes 77, down to 13 taking 10, and columns 10 to 12 are erased.
    for (int column = columns; column >= column_ + count; --column) {
        at(row_, column) = at(row_, column - count);
    }
    erase_cells(row_, column_, column_ + count - 1);
    wrap_pending_ = false;
}

void TerminalScreen::delete_cells(int count) {
    count = std::min(count, columns - column_ + 1);
    // Runs from the left for the same reason: at column 10 with a count of 3, column 10 takes 13,
    // up to 77 taking 80, and columns 78 to 80 are erased.
    for (int column = column_; column + count <= columns; ++column) {
        at(row_, column) = at(row_, column + count);
    }
    erase_cells(row_, columns - count + 1, columns);
    wrap_pending_ = false;
}

// Brings any target onto the screen, so callers may pass sums and differences unchecked. It also
// drops a pending wrap, so the next glyph lands exactly here.
void TerminalScreen::move_to(int row, int column) {
    row_ = std::clamp(row, 1, rows);
    column_ = std::clamp(column, 1, columns);
    wrap_pending_ = false;
}

// Holds the cells alone; cursor, pen, margins and unfinished bytes are not written, and read()
// leaves them as they are.
std::string TerminalScreen::serialized() const {
    std::string text;
    char line[64];
    for (const ScreenCell& cell : cells_) {
        std::snprintf(line, sizeof line, "%" PRIx32 " %" PRIx32 " %" PRIx32 " %" PRIx32 "\n",
                      cell.glyph, cell.foreground, cell.background, cell.attributes);
        text += line;
    }
    return text;
}

bool TerminalScreen::read(std::string_view text) {
    // Collected apart from cells_, so a malformed or short text returns false and leaves the
    // screen unchanged.
    std::vector<ScreenCell> cells;
    std::size_t start = 0;
    while (start < text.size() && cells.size() < cells_.size()) {
        // Without a final newline find() returns npos, and the minimum turns that into the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line(text.substr(start, end - start));
        ScreenCell cell;
        if (std::sscanf(line.c_str(), "%" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNx32,
                        &cell.glyph, &cell.foreground, &cell.background, &cell.attributes) != 4) {
            return false;
        }
        cells.push_back(cell);
        start = end + 1;
    }
    if (cells.size() != cells_.size()) return false;
    cells_ = std::move(cells);
    return true;
}

std::string TerminalScreen::text() const {
    std::string out;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Trailing blanks are kept, so each row gives exactly 80 glyphs before its newline.
            append_utf8(cells_[static_cast<std::size_t>(row * columns + column)].glyph, out);
        }
        out += '\n';
    }
    return out;
}

}  // namespace bench
