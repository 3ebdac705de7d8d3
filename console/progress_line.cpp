#include "console/progress_line.h"

#include <unistd.h>

#include <string>

#include "console/write_all.h"

namespace console {

namespace {

// Column 1, then everything from there to the end of the line erased.
constexpr std::string_view back_to_start = "\r\x1b[K";

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(std::string_view text) {
    if (!terminal_) return;
    const std::lock_guard lock(mutex_);
    // A line that cannot be shown only leaves the progress unseen.
    shown_ = write_all(fd_, std::string(back_to_start) + std::string(text));
}

void ProgressLine::clear() {
    if (!terminal_) return;
    const std::lock_guard lock(mutex_);
    if (shown_) (void)write_all(fd_, back_to_start);
    shown_ = false;
}

}  // namespace console
