/*
 * Plays a program's output bytes onto a grid of cells that tests can then query, compare or store.
 * Bytes enter through feed(), which passes each control byte, escape sequence or glyph to its
 * handler; the escape and glyph handlers return the bytes they used, or 0 to wait for more.
 * Complete control sequences go through apply() to the methods that move, scroll, erase or colour.
 * These share the cursor, the scroll region, the pen and the pending-wrap flag. Strictness affects
 * only which faults are recorded, so strict and lenient terminals draw the same cells.
 */
#include "tests/console/emulated_terminal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "console/cp437_text.h"

namespace console {

namespace {

// The kind sits above the 24 colour bits, so palette entry 0 and direct black both differ from a
// plain 0, which means the terminal's own colour.
constexpr std::uint32_t palette_colour = 1u << 24;  // the low byte is the index 0 to 255
constexpr std::uint32_t direct_colour = 2u << 24;   // the low three bytes are red, green, blue
constexpr std::uint32_t replacement_glyph = 0xFFFD;
constexpr unsigned char cancel = 0x18;

// A missing, omitted (-1) or zero number gives the fallback, so CSI 0 C moves one column just as
// CSI C does.
int parameter(const ControlParameters& parameters, std::size_t index, int fallback) {
    if (index >= parameters.size() || parameters[index] <= 0) return fallback;
    return parameters[index];
}

// The length of the UTF-8 sequence that `lead` opens, 0 for a byte that opens none.
std::size_t utf8_length(unsigned char lead) {
    // Bytes 0x80 to 0xBF, which can only continue a sequence, and 0xF8 to 0xFF fall through to 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

bool continues_utf8(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code point of a whole UTF-8 sequence.
std::uint32_t utf8_decode(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return lead;
    // The mask keeps the lead's payload bits, four of them for three bytes. E2 98 BA gives 2, then
    // 0x98, then 0x263A.
    std::uint32_t glyph = lead & (0x7F >> bytes.size());
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        glyph = glyph << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    return glyph;
}

void append_utf8(std::uint32_t glyph, std::string& out) {
    // The inverse of utf8_decode(): the ranges pick the shortest form, and U+00F8 becomes C3 (0xC0
    // | 3) and B8 (0x80 | 0x38).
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
// 0 when malformed.
std::uint32_t extended_colour(const ControlParameters& parameters, std::size_t& i) {
    if (i + 2 < parameters.size() && parameters[i + 1] == 5) {
        // Stopping on the last number lets the caller's ++i reach the next SGR code, so
        // 38;5;9;48;5;1 sets both colours.
        i += 2;
        return palette_colour | static_cast<std::uint32_t>(parameters[i] & 0xFF);
    }
    if (i + 4 < parameters.size() && parameters[i + 1] == 2) {
        const auto component = [&](std::size_t k) {
            // An omitted component arrives as -1 and counts as 0.
            return static_cast<std::uint32_t>(std::clamp(parameters[i + k], 0, 255));
        };
        const std::uint32_t rgb = component(2) << 16 | component(3) << 8 | component(4);
        i += 4;
        return direct_colour | rgb;
    }
    // Where a malformed colour ends cannot be known, so the rest of the sequence is skipped
    // instead of being read as SGR codes.
    i = parameters.size();
    return 0;
}

// Encodes a frame's colour the way the pen does, so the two compare as plain numbers; a negative
// index means the colour is given as RGB.
std::uint32_t colour_value(const TerminalColour& colour) {
    if (colour.index >= 0) return palette_colour | static_cast<std::uint32_t>(colour.index & 0xFF);
    return direct_colour | std::uint32_t{colour.rgb.red} << 16 |
           std::uint32_t{colour.rgb.green} << 8 | colour.rgb.blue;
}

// A cell as it looks: the terminal's own background is taken as black, as the benchmarks'
// terminal has it, and a blank shows no foreground unless an attribute draws it.
EmulatedCell looks(EmulatedCell cell) {
    // Direct colour with red, green and blue all 0.
    constexpr std::uint32_t black = direct_colour;
    if (cell.background == 0 || cell.background == palette_colour) cell.background = black;
    // Underline, inverse and crossed-out show even on a blank; the bit number is the SGR code.
    // Other attributes, such as bold, are dropped from blanks so they make no difference.
    constexpr std::uint32_t drawn_on_blank = 1u << 4 | 1u << 7 | 1u << 9;
    const bool blank = cell.glyph == ' ' || cell.glyph == 0xA0;
    if (blank && (cell.attributes & drawn_on_blank) == 0) {
        cell.foreground = 0;
        cell.attributes = 0;
    }
    return cell;
}

}  // namespace

// The scroll region starts as the whole window, and the cells as blanks in the terminal's own
// colours.
EmulatedTerminal::EmulatedTerminal(Strictness strictness, TerminalSize size,
                                   bool line_feed_returns)
    : strictness_(strictness),
      size_(size),
      line_feed_returns_(line_feed_returns),
      cells_(static_cast<std::size_t>(size.rows * size.columns)),
      bottom_(size.rows) {}

// Row and column must lie inside the window. With 80 columns, row 2, column 3 is cell 82.
EmulatedCell& EmulatedTerminal::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * size_.columns + (column - 1))];
}

const EmulatedCell& EmulatedTerminal::at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * size_.columns + (column - 1))];
}

// Recording a fault does not stop the caller, which goes on to carry out the sequence as far as it
// can.
void EmulatedTerminal::fault(std::string what) {
    if (strictness_ == Strictness::strict) faults_.push_back(std::move(what));
}

// Must be called before the cursor moves or wrap_pending_ is cleared, since that flag is the only
// sign that a glyph has just filled the last column.
void EmulatedTerminal::relies_on_cursor(std::string_view what) {
    if (wrap_pending_) fault(std::string(what) + " after the last column");
}

std::vector<std::string> EmulatedTerminal::faults() const {
    std::vector<std::string> all = faults_;
    // Added to the copy only, so a later feed() that completes the sequence leaves no fault
    // behind.
    if (strictness_ == Strictness::strict && !partial_.empty()) all.push_back("unfinished sequence");
    return all;
}

void EmulatedTerminal::feed(std::string_view bytes) {
    partial_.append(bytes);
    // The view points into partial_, which therefore must not change until the loop is done; the
    // used bytes are erased only afterwards.
    const std::string_view data = partial_;
    std::size_t i = 0;
    while (i < data.size()) {
        const auto byte = static_cast<unsigned char>(data[i]);
        const std::string_view rest = data.substr(i);
        std::size_t used = 1;
        if (byte == 0x1B) {
            used = escape(rest);
        } else if (byte < 0x20 || byte == 0x7F) {
            control_byte(byte);
        } else {
            used = put_utf8(rest);
        }
        // The sequence is incomplete: it stays in partial_ and is parsed again from its first byte
        // on the next call. ESC [ 3 waits, and a following 8;5;1m completes it.
        if (used == 0) break;
        i += used;
    }
    partial_.erase(0, i);
}

void EmulatedTerminal::control_byte(unsigned char byte) {
    switch (byte) {
    case '\r':
        relies_on_cursor("carriage return");
        column_ = 1;
        wrap_pending_ = false;
        return;
    case '\n':
        relies_on_cursor("line feed");
        // Whether the column also returns is set by the constructor; index and autowrap pass false
        // instead.
        line_feed(line_feed_returns_);
        return;
    case '\b':
        relies_on_cursor("backspace");
        column_ = std::max(1, column_ - 1);
        wrap_pending_ = false;
        return;
    case cancel: return;  // outside a sequence it does nothing
    default: break;
    }
    // NUL, BEL, tab and DEL also end up here; of the bytes that do, just the three handled below
    // have an effect.
    fault("control byte " + std::to_string(byte));
    if (byte == '\v' || byte == '\f') line_feed(line_feed_returns_);
    // Tab stops are eight columns apart: columns 1 to 8 go to 9, and column 9 goes to 17, but
    // never past the last column.
    if (byte == '\t') column_ = std::min(size_.columns, (column_ - 1) / 8 * 8 + 9);
}

// A glyph; 0 while its bytes are not all there yet. One that another byte cuts short shows
// as a replacement.
std::size_t EmulatedTerminal::put_utf8(std::string_view bytes) {
    const std::size_t whole = utf8_length(static_cast<unsigned char>(bytes.front()));
    // A byte that cannot open a sequence becomes one replacement by itself, and decoding resumes
    // at the next byte.
    if (whole == 0) {
        put(replacement_glyph);
        return 1;
    }
    std::size_t length = 1;
    while (length < whole && length < bytes.size() && continues_utf8(bytes[length])) ++length;
    if (length == whole) {
        put(utf8_decode(bytes.substr(0, length)));
    } else if (length == bytes.size()) {
        // The bytes ran out rather than being interrupted, so nothing is drawn until the next
        // feed().
        return 0;
    } else {
        // Only the bytes before the interruption are used: E2 82 41 shows one replacement, then
        // the A as a glyph of its own.
        put(replacement_glyph);
    }
    return length;
}

// ESC and what follows it; the bytes used, 0 while the sequence is not complete.
std::size_t EmulatedTerminal::escape(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    const char kind = bytes[1];
    if (kind == '[') return control_sequence(bytes);
    // CAN ends the sequence straight after ESC, and both bytes are used up.
    if (static_cast<unsigned char>(kind) == cancel) return 2;
    if (kind != 'D' && kind != 'M') fault(std::string("escape ") + kind);
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
        // A string ends with BEL or ST (ESC \).
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            if (bytes[i] == '\a') return i + 1;
            if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\\') return i + 2;
        }
        // The terminator has not arrived; waiting keeps the string's text from being drawn as
        // glyphs.
        return 0;
    }
    if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#' ||
        kind == '%' || kind == ' ') {
        // These take one more byte, as in ESC ( B, which must be used up here or it would show as
        // a glyph.
        return bytes.size() < 3 ? 0 : 3;
    }
    switch (kind) {
    case 'D':
        relies_on_cursor("index");
        // Index keeps the column, even where a line feed would return.
        line_feed(false);
        break;
    case 'E': column_ = 1; line_feed(false); break;
    case 'M':
        relies_on_cursor("reverse index");
        reverse_index();
        break;
    case '7': save_cursor(); break;
    case '8': restore_cursor(); break;
    default: break;  // keypad modes and the like change no cell
    }
    return 2;
}

std::size_t EmulatedTerminal::control_sequence(std::string_view bytes) {
    std::size_t i = 2;
    const bool is_private = i < bytes.size() && (bytes[i] == '?' || bytes[i] == '>' ||
                                                 bytes[i] == '=' || bytes[i] == '<');
    if (is_private) ++i;
    ControlParameters parameters;
    // The last number is pushed at the final byte even when it has no digits, so apply() finds at
    // least one parameter: CSI m arrives as a single -1.
    int number = -1;  // -1: no digit yet, a default
    bool intermediate = false;
    for (; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing: the largest result is 99999 *
            // 10 + 9.
            number = std::min(number < 0 ? 0 : number, 99999) * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
            parameters.push_back(number);
            number = -1;
        } else if (c >= 0x20 && c <= 0x2F) {
            intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            parameters.push_back(number);
            if (intermediate) {
                // With an intermediate byte the final byte means another command, so it must not
                // reach apply().
                fault(std::string("CSI with intermediate bytes ") + static_cast<char>(c));
            } else {
                apply(static_cast<char>(c), is_private, parameters);
            }
            return i + 1;
        } else {
            // Cancelled, or broken: dropped, as terminals do.
            if (c != cancel) fault("broken CSI");
            return i + 1;
        }
    }
    // No final byte yet; nothing has been applied, so parsing again from ESC is harmless.
    return 0;
}

bool EmulatedTerminal::in_strict_vocabulary(char final_byte, bool is_private,
                                            const ControlParameters& p) {
    if (is_private) {
        // One mode outside the list puts the whole sequence outside the vocabulary, even beside
        // known ones.
        return (final_byte == 'h' || final_byte == 'l') &&
               std::all_of(p.begin(), p.end(),
                           [](int mode) { return mode == 1049 || mode == 25 || mode == 1007; });
    }
    switch (final_byte) {
    case 'H': case 'r': case 'S': case 'T': case 'A': case 'B': case 'C': case 'D': case 'G':
    // SGR passes here because select_graphic_rendition() checks its codes one by one.
    case 'm': return true;
    case 'K': return p[0] <= 0;
    case 'J': return p[0] == 2;
    default: return false;
    }
}

void EmulatedTerminal::apply(char final_byte, bool is_private, const ControlParameters& p) {
    if (!in_strict_vocabulary(final_byte, is_private, p)) {
        fault(std::string("unknown CSI ") + (is_private ? "?" : "") + final_byte);
    }
    if (final_byte == 'h' || final_byte == 'l') {
        set_mode(is_private, p, final_byte == 'h');
        return;
    }
    if (is_private) return;
    // Counts and positions default to 1; J and K read p[0] themselves because 0 and 1 mean
    // different things to them.
    const int n = parameter(p, 0, 1);
    // These start from the cursor's position. G belongs here too: it sets the column but keeps the
    // row, which depends on whether the wrap has happened.
    if (std::string_view("ABCDGK").find(final_byte) != std::string_view::npos) {
        relies_on_cursor(std::string("CSI ") + final_byte);
    }
    switch (final_byte) {
    // The region's top stops the cursor only if it starts at or below it. With a region from row
    // 5, going up 10 from row 7 ends at 5, but from row 3 at 1. Moving down mirrors this at the
    // bottom.
    case 'A': move_to(std::max(row_ - n, row_ >= top_ ? top_ : 1), column_); break;
    case 'B':
    case 'e': move_to(std::min(row_ + n, row_ <= bottom_ ? bottom_ : size_.rows), column_); break;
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
    case 'J': erase_in_display(std::max(p[0], 0)); break;
    case 'K': erase_in_line(std::max(p[0], 0)); break;
    case 'X': erase_cells(row_, column_, std::min(size_.columns, column_ + n - 1)); break;
    case '@': insert_cells(n); break;
    case 'P': delete_cells(n); break;
    case 'L':
        // Inserting or deleting lines scrolls just the part of the region from the cursor's row
        // down, and does nothing to the rows when the cursor is outside the region.
        if (row_ >= top_ && row_ <= bottom_) scroll_down(row_, bottom_, n);
        column_ = 1;
        break;
    case 'M':
        if (row_ >= top_ && row_ <= bottom_) scroll_up(row_, bottom_, n);
        column_ = 1;
        break;
    case 'S': scroll_up(top_, bottom_, n); break;
    case 'T': scroll_down(top_, bottom_, n); break;
    case 'b':
        // Repeats the last glyph in the current pen; the cap at one windowful bounds the work for
        // a huge count.
        for (int k = 0; k < std::min(n, size_.rows * size_.columns); ++k) put(last_glyph_);
        break;
    case 'r': set_region(p); break;
    case 'm': select_graphic_rendition(p); break;
    case 's': save_cursor(); break;
    case 'u': restore_cursor(); break;
    default: break;  // queries, window operations: no cell changes
    }
}

void EmulatedTerminal::set_mode(bool is_private, const ControlParameters& parameters, bool on) {
    if (!is_private) return;
    for (const int mode : parameters) {
        if (mode == 7) autowrap_ = on;
        // The alternate screen starts blank; what the main screen held is of no interest.
        if (mode == 47 || mode == 1047 || mode == 1049) {
            // The position must be saved before anything moves; it shares its slot with
            // save_cursor(), but the pen is not saved here.
            if (mode == 1049 && on) saved_row_ = row_, saved_column_ = column_;
            // One grid serves both screens, so leaving the alternate screen blanks it just as
            // entering does.
            std::fill(cells_.begin(), cells_.end(), EmulatedCell{});
            if (mode == 1049 && !on) move_to(saved_row_, saved_column_);
        }
    }
}

// An invalid region (top not above bottom, or past the window) is ignored, as xterm does.
void EmulatedTerminal::set_region(const ControlParameters& p) {
    const int top = parameter(p, 0, 1);
    // Without numbers the region becomes the whole window again.
    const int bottom = parameter(p, 1, size_.rows);
    if (top >= bottom || bottom > size_.rows) {
        fault("invalid scroll region");
        // A bottom past the window is cut to the last row: 5;30 in 25 rows gives rows 5 to 25.
        // Only a region left with fewer than two rows is dropped.
        if (top >= std::min(bottom, size_.rows)) return;
    }
    top_ = top;
    bottom_ = std::min(bottom, size_.rows);
    move_to(1, 1);
}

void EmulatedTerminal::select_graphic_rendition(const ControlParameters& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // An omitted code counts as 0, so a bare CSI m resets the pen.
        const int code = std::max(parameters[i], 0);
        if (code != 0 && code != 38 && code != 48) fault("unknown SGR " + std::to_string(code));
        if (code == 0) {
            pen_ = EmulatedCell{};
        } else if (code >= 1 && code <= 9) {
            // The bit number is the code itself, which lets the codes 23 to 29 below clear bit
            // code - 20: 24 clears what 4 set.
            pen_.attributes |= 1u << code;
        } else if (code == 21 || code == 22) {
            // Bold and faint have a common off code, so both bits go.
            pen_.attributes &= ~(1u << 1 | 1u << 2);
        } else if (code >= 23 && code <= 29) {
            pen_.attributes &= ~(1u << (code - 20));
        } else if (code >= 30 && code <= 37) {
            pen_.foreground = palette_colour | static_cast<std::uint32_t>(code - 30);
        } else if (code >= 90 && code <= 97) {
            // The bright colours are palette entries 8 to 15, so 91 gives entry 9.
            pen_.foreground = palette_colour | static_cast<std::uint32_t>(code - 90 + 8);
        } else if (code >= 40 && code <= 47) {
            pen_.background = palette_colour | static_cast<std::uint32_t>(code - 40);
        } else if (code >= 100 && code <= 107) {
            pen_.background = palette_colour | static_cast<std::uint32_t>(code - 100 + 8);
        } else if (code == 38 || code == 48) {
            // Moves i past the colour's numbers; a malformed colour gives 0, which leaves the
            // terminal's own colour in the pen.
            const std::uint32_t colour = extended_colour(parameters, i);
            if (colour == 0) fault("malformed SGR " + std::to_string(code));
            (code == 38 ? pen_.foreground : pen_.background) = colour;
        } else if (code == 39) {
            pen_.foreground = 0;
        } else if (code == 49) {
            pen_.background = 0;
        }
    }
}

// Wrapping is put off until another glyph comes. In 80 columns the 80th glyph leaves the cursor on
// column 80 with the flag set, and the 81st goes to column 1 of the next row. A full bottom row
// thus does not scroll by itself. With autowrap off, the 81st overwrites the 80th.
void EmulatedTerminal::put(std::uint32_t glyph) {
    relies_on_cursor("glyph");
    if (wrap_pending_ && autowrap_) {
        column_ = 1;
        line_feed(false);
    }
    wrap_pending_ = false;
    EmulatedCell cell = pen_;
    cell.glyph = glyph;
    at(row_, column_) = cell;
    last_glyph_ = glyph;
    if (column_ < size_.columns) {
        ++column_;
    } else {
        wrap_pending_ = true;
    }
}

void EmulatedTerminal::line_feed(bool returns) {
    wrap_pending_ = false;
    // Only the region's bottom row scrolls. Below the region the cursor moves down as far as the
    // window's last row and stays there, so with region 1 to 25 a line feed on row 26 moves
    // nothing.
    if (row_ == bottom_) {
        scroll_up(top_, bottom_, 1);
    } else if (row_ < size_.rows) {
        ++row_;
    }
    if (returns) column_ = 1;
}

void EmulatedTerminal::reverse_index() {
    wrap_pending_ = false;
    // Mirrors line_feed(): scrolls only on the region's top row, and otherwise goes up until row
    // 1.
    if (row_ == top_) {
        scroll_down(top_, bottom_, 1);
    } else if (row_ > 1) {
        --row_;
    }
}

void EmulatedTerminal::save_cursor() {
    saved_row_ = row_, saved_column_ = column_, saved_pen_ = pen_;
}

void EmulatedTerminal::restore_cursor() {
    // With nothing saved this goes to row 1, column 1 with a plain pen; move_to() also drops a
    // pending wrap, which is not part of the saved state.
    move_to(saved_row_, saved_column_);
    pen_ = saved_pen_;
}

// Rows `top` to `bottom` move up by `count`; the rows that come in are blank in the pen's
// background, as on xterm.
void EmulatedTerminal::scroll_up(int top, int bottom, int count) {
    // Capping at the region's height keeps the copy inside the region; at the cap nothing is
    // copied and all its rows are blanked.
    count = std::min(count, bottom - top + 1);
    const auto first = cells_.begin() + (top - 1) * size_.columns;
    const auto last = cells_.begin() + bottom * size_.columns;
    // Copying forwards is right for this overlap, as the target lies before the source. Rows 1 to
    // 25 moved by 2 put row 3 on row 1, then blank rows 24 and 25.
    std::copy(first + count * size_.columns, last, first);
    for (int row = bottom - count + 1; row <= bottom; ++row) erase_cells(row, 1, size_.columns);
}

void EmulatedTerminal::scroll_down(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    const auto first = cells_.begin() + (top - 1) * size_.columns;
    const auto last = cells_.begin() + bottom * size_.columns;
    // The target lies after the source here, so the copy runs from the end; forwards it would
    // overwrite rows not yet moved.
    std::copy_backward(first, last - count * size_.columns, last);
    for (int row = top; row < top + count; ++row) erase_cells(row, 1, size_.columns);
}

// Both ends are inclusive and cut to the window's columns, but the row must be valid. Blanks take
// only the pen's background, not its foreground or attributes.
void EmulatedTerminal::erase_cells(int row, int from, int to) {
    EmulatedCell blank;
    blank.background = pen_.background;
    for (int column = std::max(from, 1); column <= std::min(to, size_.columns); ++column) {
        at(row, column) = blank;
    }
}

// 0 erases from the cursor to the end, 1 from the start through the cursor, 2 everything; other
// values change nothing. The cursor stays where it is.
void EmulatedTerminal::erase_in_display(int how) {
    if (how == 0) {
        erase_in_line(0);
        for (int row = row_ + 1; row <= size_.rows; ++row) erase_cells(row, 1, size_.columns);
    } else if (how == 1) {
        erase_in_line(1);
        for (int row = 1; row < row_; ++row) erase_cells(row, 1, size_.columns);
    } else if (how == 2) {
        for (int row = 1; row <= size_.rows; ++row) erase_cells(row, 1, size_.columns);
    }
}

void EmulatedTerminal::erase_in_line(int how) {
    if (how == 0) erase_cells(row_, column_, size_.columns);
    if (how == 1) erase_cells(row_, 1, column_);
    if (how == 2) erase_cells(row_, 1, size_.columns);
}

void EmulatedTerminal::insert_cells(int count) {
    // At most the cells from the cursor to the right edge can move: at column 78 of 80, a count of
    // 5 becomes 3.
    count = std::min(count, size_.columns - column_ + 1);
    // Runs from the right so that each cell is read before it is overwritten; cells pushed past
    // the last column are lost.
    for (int column = size_.columns; column >= column_ + count; --column) {
        at(row_, column) = at(row_, column - count);
    }
    erase_cells(row_, column_, column_ + count - 1);
    wrap_pending_ = false;
}

void EmulatedTerminal::delete_cells(int count) {
    count = std::min(count, size_.columns - column_ + 1);
    // Runs from the left, since each cell takes its content from one further right; the gap opens
    // at the row's end.
    for (int column = column_; column + count <= size_.columns; ++column) {
        at(row_, column) = at(row_, column + count);
    }
    erase_cells(row_, size_.columns - count + 1, size_.columns);
    wrap_pending_ = false;
}

// Clamps to the window, not to the scroll region, so CSI 999;999 H reaches the bottom right
// corner. An absolute position also settles any pending wrap.
void EmulatedTerminal::move_to(int row, int column) {
    row_ = std::clamp(row, 1, size_.rows);
    column_ = std::clamp(column, 1, size_.columns);
    wrap_pending_ = false;
}

// The cells past the frame's rows and columns keep what the clear left there: the
// terminal's own colours.
std::vector<std::string> EmulatedTerminal::differences_from(const Frame& frame) const {
    std::vector<std::string> differences;
    for (int row = 1; row <= size_.rows; ++row) {
        for (int column = 1; column <= size_.columns; ++column) {
            const bool in_frame = row <= frame.rows && column <= screen_columns;
            const EmulatedCell& got = at(row, column);
            bool alike = got.glyph == ' ' && got.background == 0;
            if (in_frame) {
                // The frame's rows are screen_columns wide whatever the window's width, so this
                // index differs from the one in at().
                const ShownCell& want =
                    frame.cells[static_cast<std::size_t>((row - 1) * screen_columns + column - 1)];
                // The raw cell is compared, not looks(): a background left as the terminal's own
                // does not match a frame's black. The foreground is ignored only on a space.
                alike = got.glyph == utf8_decode(cp437_glyph_utf8(want.glyph)) &&
                        got.background == colour_value(want.background) &&
                        (got.glyph == ' ' || got.foreground == colour_value(want.foreground));
            }
            if (!alike) differences.push_back(std::to_string(row) + ',' + std::to_string(column));
        }
    }
    return differences;
}

std::string EmulatedTerminal::glyph_at(int row, int column) const {
    std::string glyph;
    append_utf8(at(row, column).glyph, glyph);
    return glyph;
}

bool EmulatedTerminal::operator==(const EmulatedTerminal& other) const {
    // Giving both ends makes grids of different sizes unequal; cursor, pen and region play no
    // part.
    return std::equal(cells_.begin(), cells_.end(), other.cells_.begin(), other.cells_.end(),
                      [](const EmulatedCell& a, const EmulatedCell& b) {
                          return looks(a) == looks(b);
                      });
}

bool EmulatedTerminal::shows_text() const {
    // A coloured space does not count as text, but a no-break space does.
    return std::any_of(cells_.begin(), cells_.end(),
                       [](const EmulatedCell& cell) { return cell.glyph != ' '; });
}

std::string EmulatedTerminal::serialized() const {
    std::string text;
    char line[64];
    for (const EmulatedCell& raw : cells_) {
        // Storing the normalised look means two screens that compare equal also give the same
        // text.
        const EmulatedCell cell = looks(raw);
        std::snprintf(line, sizeof line, "%" PRIx32 " %" PRIx32 " %" PRIx32 " %" PRIx32 "\n",
                      cell.glyph, cell.foreground, cell.background, cell.attributes);
        text += line;
    }
    return text;
}

bool EmulatedTerminal::read(std::string_view text) {
    // Cells are collected apart and moved in only when complete, so a failed read leaves the
    // screen as it was.
    std::vector<EmulatedCell> cells;
    std::size_t start = 0;
    while (start < text.size() && cells.size() < cells_.size()) {
        // The last line may lack its newline; the end of the text then closes it.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line(text.substr(start, end - start));
        EmulatedCell cell;
        if (std::sscanf(line.c_str(), "%" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNx32,
                        &cell.glyph, &cell.foreground, &cell.background, &cell.attributes) != 4) {
            return false;
        }
        cells.push_back(cell);
        start = end + 1;
    }
    // Too few lines fail, while text after the last needed cell is ignored.
    if (cells.size() != cells_.size()) return false;
    cells_ = std::move(cells);
    return true;
}

std::string EmulatedTerminal::text() const {
    std::string out;
    for (int row = 1; row <= size_.rows; ++row) {
        for (int column = 1; column <= size_.columns; ++column) append_utf8(at(row, column).glyph, out);
        out += '\n';
    }
    return out;
}

}  // namespace console
