/*
 * Finds the shortest byte sequence that takes a terminal cursor from one place to another. A move
 * is a step across rows followed by one along the row, or a single absolute jump; candidates are
 * compared by computed size before anything is written. Each size function must therefore agree
 * byte for byte with the function that appends the same sequence.
 */
#include "console/cursor_moves.h"

namespace console {

namespace {

// Line feeds cost two bytes a row with their carriage returns; further down CUD is shorter.
constexpr int most_new_lines = 2;
// Backspaces cost a byte a column; further back CUB is shorter.
constexpr int most_backspaces = 3;

// Places count from 1, so a row or column of 0 or less means that relative moves have nothing to
// start from.
bool is_known(CursorPlace place) { return place.row > 0 && place.column > 0; }

// Rows and columns have one or two digits.
int number_size(int value) { return value >= 10 ? 2 : 1; }

// Takes 0 to 99 only; 100 would put a colon in the tens place.
void append_number(int value, std::string& out) {
    if (value >= 10) out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// CSI with one parameter; 1 is the default and goes without.
int control_size(int count) { return count == 1 ? 3 : 3 + number_size(count); }

// ESC, the bracket and the final byte make three bytes, the digits the rest: a count of 12 takes
// five, a count of 1 three.
void append_control(int count, char final_byte, std::string& out) {
    out += "\x1b[";
    if (count != 1) append_number(count, out);
    out += final_byte;
}

// CUP, its parameters left out where they are 1.
int absolute_size(CursorPlace to) {
    if (to.column == 1) return to.row == 1 ? 3 : 3 + number_size(to.row);
    return 4 + number_size(to.row) + number_size(to.column);
}

void append_absolute(CursorPlace to, std::string& out) {
    out += "\x1b[";
    // The row is written even when it is 1 if a column follows, so row 1, column 7 is ESC[1;7H,
    // six bytes.
    if (to.row != 1 || to.column != 1) append_number(to.row, out);
    if (to.column != 1) {
        out += ';';
        append_number(to.column, out);
    }
    out += 'H';
}

enum class Along { stay, carriage_return, return_forward, forward, backspaces, back, to_column };

struct AlongRow {
    Along how = Along::stay;
    int size = 0;
};

// Within the row, from column `from` to column `to`.
AlongRow along_row(int from, int to) {
    if (from == to) return {};
    if (to == 1) return {Along::carriage_return, 1};
    // Works from any column, so it is the measure that the relative moves have to beat.
    AlongRow best{Along::to_column, control_size(to)};
    const auto consider = [&best](Along how, int size) {
        // Only a strictly smaller size replaces the best, so the earlier candidate wins a tie.
        // From column 5 to 2, three backspaces beat the four bytes of to_column, and back, also
        // four, changes nothing.
        if (size < best.size) best = {how, size};
    };
    consider(Along::return_forward, 1 + control_size(to - 1));
    if (to > from) consider(Along::forward, control_size(to - from));
    if (to < from && from - to <= most_backspaces) consider(Along::backspaces, from - to);
    if (to < from) consider(Along::back, control_size(from - to));
    return best;
}

void append_along_row(Along how, int from, int to, std::string& out) {
    switch (how) {
        case Along::stay: return;
        case Along::carriage_return: out += '\r'; return;
        case Along::return_forward:
            out += '\r';
            append_control(to - 1, 'C', out);
            return;
        case Along::forward: append_control(to - from, 'C', out); return;
        case Along::backspaces: out.append(static_cast<std::size_t>(from - to), '\b'); return;
        case Along::back: append_control(from - to, 'D', out); return;
        case Along::to_column: append_control(to, 'G', out); return;
    }
}

enum class Across { stay, new_lines, down, up, absolute };

// The step across rows is written first, then the one along the row; size covers both.
struct Move {
    Across across = Across::stay;
    int rows = 0;
    int along_from = 0;  // the column the move along the row starts from
    AlongRow along{};
    int size = 0;
};

Move shortest_move(CursorPlace from, CursorPlace to) {
    if (from == to) return {};
    // An absolute jump does not depend on the start, which makes it both the fallback for an
    // unknown place and the size to beat.
    Move best{Across::absolute, 0, 0, {}, absolute_size(to)};
    if (!is_known(from)) return best;
    const auto consider = [&](Across across, int rows, int across_size, int along_from) {
        const AlongRow along = along_row(along_from, to.column);
        if (across_size + along.size < best.size) {
            best = {across, rows, along_from, along, across_size + along.size};
        }
    };
    const int down = to.row - from.row;
    if (down == 0) consider(Across::stay, 0, 0, from.column);
    // Each carriage return leaves the cursor in column 1, so the move along the row starts there.
    // From row 5, column 10 to row 6, column 1 this costs two bytes against four for the absolute
    // jump.
    if (down > 0 && down <= most_new_lines) consider(Across::new_lines, down, 2 * down, 1);
    // Moving down or up keeps the column, so the rest of the way is measured from the old one.
    if (down > 0) consider(Across::down, down, control_size(down), from.column);
    if (down < 0) consider(Across::up, -down, control_size(-down), from.column);
    return best;
}

}  // namespace

void append_cursor_move(CursorPlace from, CursorPlace to, std::string& out) {
    const Move move = shortest_move(from, to);
    switch (move.across) {
        case Across::stay: break;
        case Across::new_lines:
            for (int i = 0; i < move.rows; ++i) out += "\r\n";
            break;
        case Across::down: append_control(move.rows, 'B', out); break;
        case Across::up: append_control(move.rows, 'A', out); break;
        // The jump has set the column too, so no step along the row follows.
        case Across::absolute: append_absolute(to, out); return;
    }
    append_along_row(move.along.how, move.along_from, to.column, out);
}

// Uses the same choice as append_cursor_move, so the result is exactly the number of bytes that
// call would append; write_over relies on it as its limit.
std::size_t cursor_move_size(CursorPlace from, CursorPlace to) {
    return static_cast<std::size_t>(shortest_move(from, to).size);
}

}  // namespace console
