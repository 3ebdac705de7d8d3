#include "tests/console/emulated_terminal.h"

#include <algorithm>

#include "console/cp437.h"

namespace console {

namespace {

constexpr char cancel = '\x18';

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

int parameter(const std::vector<int>& parameters, std::size_t at, int fallback) {
    return at < parameters.size() && parameters[at] > 0 ? parameters[at] : fallback;
}

// SGR 38 or 48 with their colour; none when malformed.
std::optional<TerminalColour> sgr_colour(const std::vector<int>& p, std::size_t& at) {
    if (at + 2 < p.size() && p[at + 1] == 5) {
        at += 2;
        return TerminalColour{p[at], {}};
    }
    if (at + 4 < p.size() && p[at + 1] == 2) {
        const Rgb8 rgb{static_cast<std::uint8_t>(p[at + 2]), static_cast<std::uint8_t>(p[at + 3]),
                       static_cast<std::uint8_t>(p[at + 4])};
        at += 4;
        return TerminalColour{-1, rgb};
    }
    return std::nullopt;
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(bool line_feed_returns, TerminalSize size)
    : line_feed_returns_(line_feed_returns),
      size_(size),
      cells_(static_cast<std::size_t>(size.rows * size.columns)),
      bottom_(size.rows) {}

EmulatedCell& EmulatedTerminal::cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * size_.columns + column - 1)];
}

const EmulatedCell& EmulatedTerminal::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * size_.columns + column - 1)];
}

void EmulatedTerminal::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const char byte = bytes.front();
        std::size_t used = 1;
        if (byte == '\x1b') {
            used = control(bytes);
        } else if (byte == '\r' || byte == '\b') {
            move_within_row(byte);
        } else if (byte == '\n') {
            line_feed();
        } else if (byte == cancel) {
            // Outside a sequence a cancel does nothing.
        } else if (static_cast<unsigned char>(byte) < 0x20) {
            faults_.push_back("control byte " + std::to_string(byte));
        } else {
            used = put(bytes);
        }
        bytes.remove_prefix(std::min(used, bytes.size()));
    }
}

// Index, reverse index, or a CSI sequence of numeric parameters; returns how many bytes it
// took.
std::size_t EmulatedTerminal::control(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[1] == cancel) return 2;
    if (bytes.size() >= 2 && (bytes[1] == 'D' || bytes[1] == 'M')) {
        if (bytes[1] == 'D') {
            const bool returns = line_feed_returns_;
            line_feed_returns_ = false;
            line_feed();
            line_feed_returns_ = returns;
        } else {
            reverse_index();
        }
        return 2;
    }
    if (bytes.size() < 3 || bytes[1] != '[') {
        faults_.push_back("escape without CSI");
        return 1;
    }
    const bool private_mode = bytes[2] == '?';
    std::vector<int> parameters{0};
    for (std::size_t at = private_mode ? 3 : 2; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == cancel) return at + 1;
        if (private_mode && (c == 'h' || c == 'l')) {
            set_private_mode(parameters);
            return at + 1;
        }
        if (c >= '0' && c <= '9') {
            parameters.back() = parameters.back() * 10 + (c - '0');
        } else if (c == ';') {
            parameters.push_back(0);
        } else {
            apply(c, parameters);
            return at + 1;
        }
    }
    faults_.push_back("unfinished CSI");
    return bytes.size();
}

void EmulatedTerminal::apply(char final_byte, const std::vector<int>& parameters) {
    switch (final_byte) {
        case 'H':
            row_ = std::clamp(parameter(parameters, 0, 1), 1, size_.rows);
            column_ = std::clamp(parameter(parameters, 1, 1), 1, size_.columns);
            past_last_column_ = false;
            return;
        case 'r': set_region(parameters); return;
        case 'S': move_rows(parameter(parameters, 0, 1)); return;
        case 'T': move_rows(-parameter(parameters, 0, 1)); return;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'G': move(final_byte, parameter(parameters, 0, 1)); return;
        case 'K':
        case 'J': erase(final_byte, parameters[0]); return;
        case 'm': select_colours(parameters); return;
        default: faults_.push_back(std::string("unknown CSI ") + final_byte);
    }
}

// The modes that entering and leaving the full screen set, none of which changes a cell
// here.
void EmulatedTerminal::set_private_mode(const std::vector<int>& parameters) {
    for (const int mode : parameters) {
        if (mode != 1049 && mode != 25 && mode != 1007) {
            faults_.push_back("unknown private mode " + std::to_string(mode));
        }
    }
}

bool EmulatedTerminal::trusts_cursor(std::string_view what) {
    if (!past_last_column_) return true;
    faults_.push_back(std::string(what) + " after the last column");
    return false;
}

void EmulatedTerminal::move_within_row(char control) {
    if (!trusts_cursor(control == '\r' ? "carriage return" : "backspace")) return;
    column_ = control == '\r' ? 1 : std::max(1, column_ - 1);
}

void EmulatedTerminal::move(char final_byte, int count) {
    if (!trusts_cursor(std::string("CSI ") + final_byte)) return;
    // Within the region, CUU and CUD stop at its edges.
    const int highest = row_ >= top_ ? top_ : 1;
    const int lowest = row_ <= bottom_ ? bottom_ : size_.rows;
    if (final_byte == 'A') row_ = std::max(highest, row_ - count);
    if (final_byte == 'B') row_ = std::min(lowest, row_ + count);
    if (final_byte == 'C') column_ = std::min(size_.columns, column_ + count);
    if (final_byte == 'D') column_ = std::max(1, column_ - count);
    if (final_byte == 'G') column_ = std::clamp(count, 1, size_.columns);
}

void EmulatedTerminal::erase(char final_byte, int how) {
    if (final_byte == 'J' && how == 2) {
        for (EmulatedCell& c : cells_) c = EmulatedCell{" ", foreground_, background_};
        return;
    }
    if (final_byte == 'K' && how == 0 && trusts_cursor("EL")) {
        for (int c = column_; c <= size_.columns; ++c) {
            cell(row_, c) = EmulatedCell{" ", foreground_, background_};
        }
        return;
    }
    faults_.push_back(std::string("unknown erase ") + final_byte);
}

void EmulatedTerminal::select_colours(const std::vector<int>& parameters) {
    for (std::size_t at = 0; at < parameters.size(); ++at) {
        const int p = parameters[at];
        if (p == 0) {
            foreground_.reset();
            background_.reset();
            continue;
        }
        const auto colour = p == 38 || p == 48 ? sgr_colour(parameters, at) : std::nullopt;
        if (!colour) {
            faults_.push_back("unknown SGR " + std::to_string(p));
            return;
        }
        (p == 38 ? foreground_ : background_) = colour;
    }
}

void EmulatedTerminal::line_feed() {
    if (!trusts_cursor("line feed")) return;
    if (row_ == bottom_) {
        move_rows(1);
    } else if (row_ < size_.rows) {
        ++row_;
    }
    if (line_feed_returns_) column_ = 1;
}

void EmulatedTerminal::reverse_index() {
    if (!trusts_cursor("reverse index")) return;
    if (row_ == top_) {
        move_rows(-1);
    } else if (row_ > 1) {
        --row_;
    }
}

// An invalid region (top not above bottom, or past the window) is ignored, as xterm does.
void EmulatedTerminal::set_region(const std::vector<int>& parameters) {
    const int top = parameter(parameters, 0, 1);
    const int bottom = parameter(parameters, 1, size_.rows);
    if (top >= bottom || bottom > size_.rows) {
        faults_.push_back("invalid scroll region");
        return;
    }
    top_ = top;
    bottom_ = bottom;
    row_ = 1;
    column_ = 1;
    past_last_column_ = false;
}

void EmulatedTerminal::move_rows(int up) {
    const int height = bottom_ - top_ + 1;
    const int rows = std::min(std::abs(up), height);
    const auto row_start = [&](int row) {
        return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * size_.columns);
    };
    if (up > 0) {
        std::move(row_start(top_ + rows), row_start(bottom_ + 1), row_start(top_));
        std::fill(row_start(bottom_ + 1 - rows), row_start(bottom_ + 1),
                  EmulatedCell{" ", foreground_, background_});
    } else {
        std::move_backward(row_start(top_), row_start(bottom_ + 1 - rows), row_start(bottom_ + 1));
        std::fill(row_start(top_), row_start(top_ + rows),
                  EmulatedCell{" ", foreground_, background_});
    }
}

// A glyph cut short by a control (a frame that a signal ended) shows as a replacement.
std::size_t EmulatedTerminal::put(std::string_view bytes) {
    const std::size_t whole = std::min(utf8_length(static_cast<unsigned char>(bytes.front())),
                                       bytes.size());
    std::size_t length = 1;
    while (length < whole && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) {
        ++length;
    }
    if (!trusts_cursor("glyph")) return length;
    const std::string glyph(length == whole ? bytes.substr(0, length) : "\xEF\xBF\xBD");
    cell(row_, column_) = EmulatedCell{glyph, foreground_, background_};
    if (column_ == size_.columns) {
        past_last_column_ = true;
    } else {
        ++column_;
    }
    return length;
}

// The cells past the frame's rows and columns keep what the clear left there: the
// terminal's own colours.
std::vector<std::string> EmulatedTerminal::differences_from(const Frame& frame) const {
    std::vector<std::string> differences;
    for (int row = 1; row <= size_.rows; ++row) {
        for (int column = 1; column <= size_.columns; ++column) {
            const bool in_frame = row <= frame.rows && column <= screen_columns;
            const ShownCell want =
                in_frame ? frame.cells[static_cast<std::size_t>((row - 1) * screen_columns +
                                                                column - 1)]
                         : ShownCell{};
            const EmulatedCell& got = cell(row, column);
            const bool alike =
                in_frame ? got.glyph == cp437_glyph_utf8(want.glyph) &&
                               got.background == want.background &&
                               (got.glyph == " " || got.foreground == want.foreground)
                         : got.glyph == " " && !got.background;
            if (!alike) differences.push_back(std::to_string(row) + ',' + std::to_string(column));
        }
    }
    return differences;
}

}  // namespace console
