#include "viewer/viewing_loop.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "console/cp437_text.h"
#include "viewer/help_screen.h"
#include "viewer/last_row.h"
#include "viewer/page_search.h"
#include "viewer/palette_panel.h"
#include "viewer/render/page_renderer.h"

namespace viewer {

namespace {

const std::string page_down("\0Q", 2);

// Once the top line stops moving, each further frame repeats the last unless a line in the
// bottom row scrolls the screen; then every row comes from the frames' own writes after
// one frame per row, so this many more frames show all that any number of them would.
constexpr long long settling_frames = console::screen_rows + 1;

// How many of `wanted` Page Downs change what the screen shows.
long long page_downs_that_count(LineNumber count, long long wanted) {
    LineNumber top = 1;
    long long moving = 0;
    while (moving < wanted) {
        const LineNumber next = move_top_line(top, count, page_down);
        if (next == top) break;
        top = next;
        ++moving;
    }
    return std::min(wanted, moving + settling_frames);
}

using namespace std::string_view_literals;

struct KeyRow {
    std::string_view text;
    KeyAction action;
};

// Extended keys are the byte 0 and the scan code, hence the literals with their length.
constexpr KeyRow key_table[] = {
    {"\x1b"sv, KeyAction::leave},
    // Today's habits next to the old keys.
    {"q"sv, KeyAction::leave},
    {"Q"sv, KeyAction::leave},
    {"\0H"sv, KeyAction::line_up},
    {"k"sv, KeyAction::line_up},
    {"\0P"sv, KeyAction::line_down},
    {"j"sv, KeyAction::line_down},
    {"\0I"sv, KeyAction::page_up},
    {"b"sv, KeyAction::page_up},
    {"\0Q"sv, KeyAction::page_down},
    {" "sv, KeyAction::page_down},
    {"\0G"sv, KeyAction::first_page},
    {"g"sv, KeyAction::first_page},
    {"<"sv, KeyAction::first_page},
    {"\0O"sv, KeyAction::last_page},
    {"G"sv, KeyAction::last_page},
    {">"sv, KeyAction::last_page},
    {"p"sv, KeyAction::palette_panel},
    {"P"sv, KeyAction::palette_panel},
    {"h"sv, KeyAction::help_screen},
    {"="sv, KeyAction::show_position},
    {"/"sv, KeyAction::search_forward},
    {"?"sv, KeyAction::search_backward},
    {"n"sv, KeyAction::search_again},
    {"N"sv, KeyAction::search_reversed},
    {"%"sv, KeyAction::percent},
    {":"sv, KeyAction::file_command},
};

// The top line that puts the file's last line in the last row.
LineNumber last_top_line(LineNumber count, int rows) { return count - (rows - 1); }

LineNumber moved(LineNumber top, LineNumber count, KeyAction action, int rows) {
    const LineNumber page = rows;
    const LineNumber last = last_top_line(count, rows);
    switch (action) {
        case KeyAction::line_up: return top > 1 ? top - 1 : top;
        case KeyAction::line_down: return top < last ? top + 1 : top;
        case KeyAction::page_up: return top > page ? top - page : 1;
        case KeyAction::page_down:
            if (top + page <= last) return top + page;
            return count > page ? last : top;
        case KeyAction::first_page: return 1;
        case KeyAction::last_page: return count > page ? last : top;
        default: return top;
    }
}

constexpr std::string_view status_keys = "Esc/q Ende  h Hilfe  P Palette";
constexpr std::size_t status_margin = 2;

std::string shown_lines(LineNumber top, LineNumber count, int rows) {
    if (count < 1) return "keine Zeilen";
    const LineNumber last = std::min<LineNumber>(top + rows - 1, count);
    return "Zeilen " + std::to_string(top) + "-" + std::to_string(last) + " von " +
           std::to_string(count);
}

// A number that goes on growing would overflow; past this one, more digits change nothing.
constexpr LineNumber largest_number = 999'999'999'999'999;

bool is_digit(std::string_view key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// What covers the page until a key closes it.
enum class Cover { none, palette_panel, help_screen };

// What the loop keeps from one frame to the next.
struct LoopState {
    LineNumber top = 1;
    std::optional<LineNumber> number;  // digits typed before g, G or %, shown as typed
    bool file_command = false;         // ":" typed, "n" or "p" to follow
    Cover cover = Cover::none;
    std::string message;  // shown in the last row until the next key
    SearchMemory search;
};

// How long the file's place among several shows after a switch, where no status row does.
constexpr auto file_notice_time = std::chrono::seconds(2);

// A shelf of the one file a run shows.
class SingleFile : public FileShelf {
public:
    explicit SingleFile(FileView file) : file_(std::move(file)) {}
    std::size_t count() const override { return 1; }
    Result<FileView, std::string> show(std::size_t, console::Console&) override { return file_; }

private:
    FileView file_;
};

class ViewingLoop {
public:
    ViewingLoop(FileShelf& shelf, std::size_t first, FileView file, console::Console& console,
                const ByteGlyphs& glyphs)
        : shelf_(shelf),
          console_(console),
          glyphs_(glyphs),
          file_(std::move(file)),
          current_(first),
          tops_(shelf.count(), 1),
          failed_(shelf.count(), false) {}

    void run();

private:
    int rows() const { return console_.page_rows(); }
    const LineStore& lines() const { return *file_.lines; }
    // The file's name, and its place where there are several.
    std::string label() const;
    std::string wait_for_key();
    void switch_file(int step);
    void draw_frame();
    void draw_page_only();
    // False once the key leaves the loop.
    bool act(const std::string& key);
    bool act_on(KeyAction action);
    void search(SearchDirection direction, std::string text);
    void search_again(bool reversed);

    FileShelf& shelf_;
    console::Console& console_;
    const ByteGlyphs& glyphs_;
    FileView file_;
    std::size_t current_;
    std::vector<LineNumber> tops_;  // where each file was left
    std::vector<bool> failed_;      // files that could not be shown
    // Until when the message tells the file's place, after a switch.
    std::optional<std::chrono::steady_clock::time_point> notice_until_;
    LoopState state_;
};

std::string ViewingLoop::label() const {
    if (shelf_.count() < 2) return file_.name;
    return file_.name + " (" + std::to_string(current_ + 1) + "/" +
           std::to_string(shelf_.count()) + ")";
}

// A notice that ends by time waits with a limit; the empty text then ends it.
std::string ViewingLoop::wait_for_key() {
    if (!notice_until_) return console_.wait_key();
    const auto left = *notice_until_ - std::chrono::steady_clock::now();
    std::string key = console_.wait_key_for(
        std::max(std::chrono::milliseconds(0),
                 std::chrono::duration_cast<std::chrono::milliseconds>(left)));
    if (key.empty()) {
        notice_until_.reset();
        state_.message.clear();
    }
    return key;
}

// The next (or previous) file that has not failed; one that fails now shows its report and
// the file shown stays.
void ViewingLoop::switch_file(int step) {
    std::size_t next = current_;
    do {
        if ((step < 0 && next == 0) || (step > 0 && next + 1 >= shelf_.count())) {
            // One file is no list to come to the end of.
            if (shelf_.count() > 1) {
                state_.message = step > 0 ? "Keine weitere Datei" : "Keine vorige Datei";
            }
            return;
        }
        next = step > 0 ? next + 1 : next - 1;
    } while (failed_[next]);
    auto shown = shelf_.show(next, console_);
    if (!shown) {
        failed_[next] = true;
        state_.message = shown.failure();
        return;
    }
    tops_[current_] = state_.top;
    current_ = next;
    file_ = *shown;
    state_.top = tops_[current_];
    state_.search.last_match = 0;
    // A file's first page starts on a clear screen, as the first file's did.
    console_.set_colours(15, 0);
    console_.clear_screen();
    if (!console_.status_row_shown()) {
        state_.message = "Datei " + std::to_string(current_ + 1) + " von " +
                         std::to_string(shelf_.count()) + ": " +
                         console::cp437_from_utf8(file_.name);
        notice_until_ = std::chrono::steady_clock::now() + file_notice_time;
    }
}

void ViewingLoop::run() {
    console_.start_full_screen();
    console_.set_colours(15, 0);
    console_.clear_screen();
    for (;;) {
        draw_frame();
        const std::string key = wait_for_key();
        if (!act(key)) return;
    }
}

void ViewingLoop::draw_page_only() {
    const LineNumber count = lines().count();
    state_.top = clamp_top_line(state_.top, count, rows());
    console_.show_status(status_line(label(), state_.top, count, rows()));
    console_.set_foreground(15);
    LineHighlights highlights;
    if (const auto& shown = state_.search.shown) {
        highlights = [&shown](std::string_view line) { return shown->matches_in(line); };
    }
    draw_page(lines(), *file_.slots, state_.top, console_, highlights);
}

void ViewingLoop::draw_frame() {
    draw_page_only();
    if (state_.cover == Cover::palette_panel) draw_palette_panel(*file_.slots, console_);
    if (state_.cover == Cover::help_screen) draw_help_screen(console_);
    if (!state_.message.empty()) show_last_row(state_.message, console_);
}

bool ViewingLoop::act(const std::string& key) {
    // A change of the window is no key: whatever shows is drawn again for its new height.
    if (key.empty()) return true;
    state_.message.clear();
    notice_until_.reset();
    // The key that closes a cover does nothing else.
    if (state_.cover != Cover::none) {
        state_.cover = Cover::none;
        return true;
    }
    if (is_digit(key)) {
        const LineNumber digit = key[0] - '0';
        state_.number = std::min(largest_number, state_.number.value_or(0) * 10 + digit);
        state_.message = std::to_string(*state_.number);
        return true;
    }
    const std::optional<LineNumber> number = std::exchange(state_.number, std::nullopt);
    const bool file_command = std::exchange(state_.file_command, false);
    const KeyAction action = key_action(key);
    // Esc after digits forgets them and stays.
    if (number && action == KeyAction::leave && key == "\x1b") return true;
    if (number && (key == "g" || key == "G" || key == "%")) {
        state_.top = numbered_top_line(state_.top, lines().count(), key, *number, rows());
        return true;
    }
    if (file_command && (key == "n" || key == "p")) {
        switch_file(key == "n" ? 1 : -1);
        return true;
    }
    return act_on(action);
}

bool ViewingLoop::act_on(KeyAction action) {
    switch (action) {
        case KeyAction::leave: return false;
        case KeyAction::palette_panel: state_.cover = Cover::palette_panel; break;
        case KeyAction::help_screen: state_.cover = Cover::help_screen; break;
        case KeyAction::show_position:
            state_.message = position_text(label(), state_.top, lines().count(), rows());
            break;
        case KeyAction::file_command:
            state_.file_command = true;
            state_.message = ":";
            break;
        case KeyAction::search_forward:
        case KeyAction::search_backward: {
            const bool forward = action == KeyAction::search_forward;
            const auto text = read_search_text(forward ? '/' : '?', console_,
                                               [this] { draw_frame(); });
            if (text) {
                search(forward ? SearchDirection::forward : SearchDirection::backward, *text);
            }
            break;
        }
        case KeyAction::search_again: search_again(false); break;
        case KeyAction::search_reversed: search_again(true); break;
        default: state_.top = moved(state_.top, lines().count(), action, rows()); break;
    }
    return true;
}

void ViewingLoop::search_again(bool reversed) {
    if (state_.search.text.empty()) return;
    SearchDirection direction = state_.search.direction;
    if (reversed) {
        direction = direction == SearchDirection::forward ? SearchDirection::backward
                                                          : SearchDirection::forward;
    }
    const SearchDirection kept = state_.search.direction;
    search(direction, state_.search.text);
    state_.search.direction = kept;
}

// An empty text repeats the last search in the direction just asked for.
void ViewingLoop::search(SearchDirection direction, std::string text) {
    if (text.empty()) text = state_.search.text;
    if (text.empty()) return;
    // Typed text comes in the file's code page, as the keyboard delivers it.
    LineMatcher matcher(typed_text(text, glyphs_), glyphs_);
    const LineNumber from = search_start(state_.search, direction, state_.top, rows());
    const SearchOutcome outcome = run_search(lines(), matcher, from, direction, console_);
    if (outcome.end == SearchEnd::stopped) return;
    state_.search.text = text;
    state_.search.direction = direction;
    state_.search.shown = std::move(matcher);
    if (outcome.end == SearchEnd::not_found) {
        state_.message = "Nicht gefunden: " + text;
        return;
    }
    state_.search.last_match = outcome.line;
    state_.top = clamp_top_line(outcome.line, lines().count(), rows());
}

}  // namespace

KeyAction key_action(std::string_view key) {
    for (const auto& row : key_table) {
        if (row.text == key) return row.action;
    }
    return KeyAction::none;
}

LineNumber move_top_line(LineNumber top, LineNumber count, std::string_view key, int rows) {
    return moved(top, count, key_action(key), rows);
}

LineNumber clamp_top_line(LineNumber top, LineNumber count, int rows) {
    return std::clamp<LineNumber>(top, 1, std::max<LineNumber>(1, last_top_line(count, rows)));
}

LineNumber numbered_top_line(LineNumber top, LineNumber count, std::string_view key,
                             LineNumber number, int rows) {
    if (key == "g" || key == "G") return clamp_top_line(number, count, rows);
    if (key == "%") {
        // A share of the lines: 50% of 1000 lines is line 500; the product cannot overflow,
        // the number being held below 10^15 and a percentage above 100 being taken as 100.
        const LineNumber share = std::min<LineNumber>(number, 100);
        const long double line = static_cast<long double>(count) * share / 100;
        return clamp_top_line(static_cast<LineNumber>(line), count, rows);
    }
    return top;
}

std::string position_text(std::string_view name, LineNumber top, LineNumber count, int rows) {
    std::string text = console::cp437_from_utf8(name);
    if (!text.empty()) text += "  ";
    return text + shown_lines(top, count, rows);
}

// The lines shown come first, then the keys, then as much of the name as fits.
std::string status_line(std::string_view name, LineNumber top, LineNumber count, int rows) {
    const std::size_t width = console::screen_columns - status_margin;
    std::string tail = shown_lines(top, count, rows);
    if (tail.size() + 2 + status_keys.size() <= width) tail += "  " + std::string(status_keys);
    const std::size_t room = tail.size() + 2 < width ? width - tail.size() - 2 : 0;
    std::string shown_name = console::cp437_from_utf8(name);
    if (shown_name.size() > room) {
        // The end of a long name says the most: the file itself.
        shown_name = room > 3 ? "..." + shown_name.substr(shown_name.size() - (room - 3)) : "";
    }
    std::string line(status_margin, ' ');
    if (!shown_name.empty()) line += shown_name + "  ";
    line += tail;
    return line.substr(0, console::screen_columns);
}

void run_viewing_loop(const LineStore& lines, const SlotTable& slots, console::Console& console,
                      std::string_view name, const ByteGlyphs& glyphs) {
    const FileView file{&lines, &slots, std::string(name)};
    SingleFile shelf(file);
    ViewingLoop(shelf, 0, file, console, glyphs).run();
}

void run_viewing_loop(FileShelf& shelf, std::size_t first, FileView file,
                      console::Console& console, const ByteGlyphs& glyphs) {
    ViewingLoop(shelf, first, std::move(file), console, glyphs).run();
}

void show_page(const LineStore& lines, const SlotTable& slots, long long page,
               console::ModelConsole& console) {
    const long long presses = page_downs_that_count(lines.count(), page - 1);
    for (long long i = 0; i < presses; ++i) console.press(page_down);
    // Once the keys are used up the model answers Esc, which ends the loop.
    run_viewing_loop(lines, slots, console);
}

}  // namespace viewer
