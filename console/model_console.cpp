/*
 * Edits the emulated screen's attribute for colour changes, and plays back scripted keys, resizes
 * and task stops.
 */
#include "console/model_console.h"

namespace console {

void EmulatedConsole::set_colours(int foreground, int background) {
    screen_.set_attribute(make_attribute(foreground, background));
}

void EmulatedConsole::set_foreground(int foreground) {
    screen_.set_attribute(make_attribute(foreground, background_of(screen_.attribute())));
}

void EmulatedConsole::set_highlight(bool on) {
    const auto plain = static_cast<std::uint8_t>(screen_.attribute() & ~highlight_bit);
    screen_.set_attribute(on ? static_cast<std::uint8_t>(plain | highlight_bit) : plain);
}

bool ModelConsole::task_stopped() {
    // Each true answer uses up one stop: after two stop_task() calls the results are true, true,
    // false.
    if (stops_ == 0) return false;
    --stops_;
    return true;
}

std::string ModelConsole::wait_key() {
    ++keys_waited_;
    if (keys_.empty()) return "\x1b";
    ScriptStep step = std::move(keys_.front());
    keys_.pop_front();
    // Rows of 0 mark a key or a timed pass, which leave the page size alone.
    if (step.rows != 0) screen().set_rows(step.rows);
    return step.key;
}

}  // namespace console
