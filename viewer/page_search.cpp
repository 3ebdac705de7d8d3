#include "viewer/page_search.h"

#include <chrono>
#include <future>

#include "viewer/last_row.h"

namespace viewer {

namespace {

using Clock = std::chrono::steady_clock;

// A search that takes longer than this shows how far it has come.
constexpr auto quiet_time = std::chrono::milliseconds(500);
// How often a running search looks at the keys and its progress.
constexpr auto look_interval = std::chrono::milliseconds(40);

bool typed_character(std::string_view key) {
    return key.size() == 1 && static_cast<unsigned char>(key.front()) >= 0x20 && key != "\x7f";
}

std::string progress_text(const SearchProgress& progress) {
    const auto total = progress.lines_to_search.load();
    const auto done = std::min(progress.lines_done.load(), total);
    const auto percent = total > 0 ? done * 100 / total : 0;
    return "Suche l\x84uft: " + std::to_string(percent) + " %  (Esc bricht ab)";
}

// Asks the threads to stop and waits for them, also when the wait for keys failed: they
// read lines that the caller owns. (A terminal that failed is put back as it was found by
// its own undo, Ctrl-C's mode with it.)
struct SearchRun {
    SearchProgress progress;
    std::future<std::optional<LineNumber>> result;
    ~SearchRun() {
        progress.stop = true;
        if (result.valid()) result.wait();
    }
};

// Waits until the search ends or Esc or Ctrl-C stops it; true when stopped.
bool wait_for_search(SearchRun& run, console::Console& console) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (console.task_stopped()) {
            run.progress.stop = true;
            run.result.wait();
            return true;
        }
        if (run.result.wait_for(look_interval) == std::future_status::ready) return false;
        if (Clock::now() - start >= quiet_time) show_last_row(progress_text(run.progress), console);
    }
}

}  // namespace

std::optional<std::string> read_search_text(char mark, console::Console& console,
                                            const std::function<void()>& redraw) {
    std::string text;
    for (;;) {
        show_last_row_typing(std::string(1, mark) + text, console);
        const std::string key = console.wait_key();
        if (key.empty()) {
            redraw();
        } else if (key == "\x1b") {
            console.hide_typing_cursor();
            return std::nullopt;
        } else if (key == "\r" || key == "\n") {
            console.hide_typing_cursor();
            return text;
        } else if (key == "\x08") {
            if (!text.empty()) text.pop_back();
        } else if (typed_character(key) && text.size() < longest_search_text) {
            text += key;
        }
    }
}

SearchOutcome run_search(const LineStore& lines, const LineMatcher& matcher, LineNumber from,
                         SearchDirection direction, console::Console& console) {
    SearchRun run;
    run.result = std::async(std::launch::async, [&] {
        return find_line(lines, matcher, from, direction, run.progress);
    });
    console.begin_task();
    const bool stopped = wait_for_search(run, console);
    console.end_task();
    if (stopped) return {SearchEnd::stopped, 0};
    const auto found = run.result.get();
    if (!found) return {SearchEnd::not_found, 0};
    return {SearchEnd::found, *found};
}

LineNumber search_start(const SearchMemory& memory, SearchDirection direction, LineNumber top,
                        int rows) {
    const bool on_page = memory.last_match >= top && memory.last_match < top + rows;
    const LineNumber from = on_page ? memory.last_match : top;
    return direction == SearchDirection::forward ? from + 1 : from - 1;
}

std::u32string typed_text(std::string_view text, const ByteGlyphs& glyphs) {
    std::u32string characters;
    for (const char byte : text) characters += glyphs[static_cast<unsigned char>(byte)];
    return characters;
}

}  // namespace viewer
