// A line that shows how far a long run has come, written over itself on a terminal (the
// cursor back to the line's start, the rest of the line cleared) and cleared at the end,
// so that the shell's prompt comes back where it was. Where the stream is no terminal it
// writes nothing at all: a log gains no lines of progress.
#pragma once

#include <mutex>
#include <string_view>

namespace console {

class ProgressLine {
public:
    explicit ProgressLine(int fd);
    // Clears the line, where one was shown.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows `text` (UTF-8, one line) in place of what the line showed. Safe to call from
    // several threads.
    void show(std::string_view text);
    void clear();

private:
    int fd_;
    bool shown_ = false;
    bool terminal_;
    std::mutex mutex_;
};

}  // namespace console
