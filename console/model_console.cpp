#include "console/model_console.h"

namespace console {

void ModelConsole::set_colours(int foreground, int background) {
    screen_.set_attribute(make_attribute(foreground, background));
}

void ModelConsole::set_foreground(int foreground) {
    screen_.set_attribute(make_attribute(foreground, background_of(screen_.attribute())));
}

std::string ModelConsole::wait_key() {
    ++keys_waited_;
    if (keys_.empty()) return "\x1b";
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

}  // namespace console
