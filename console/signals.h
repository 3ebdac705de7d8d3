// The signals that matter while the program holds the terminal, and the one way back to
// the terminal as it was found.
//
// The terminal console arms a TerminalUndo whenever it changes the terminal; the same undo
// runs at the normal end and from the handlers. Every catchable signal whose default action
// ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 and their
// kin) runs it and is raised again with its default action, so the program ends as that
// signal would have ended it (Ctrl-C: status 130). SIGTSTP runs it and stops; SIGCONT
// brings the changes back and asks for a full redraw at the window's size then (where the
// system drops the stop, as in an orphaned process group, that happens at once). SIGWINCH
// asks for a redraw at the new size. Handlers only write, set the terminal modes and set
// flags; every event also writes a byte to a pipe, so a wait in poll() wakes up.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace console {

struct TerminalUndo {
    int screen_fd = -1;
    std::string undo_bytes;  // undoes the screen modes and colours set on screen_fd
    std::string redo_bytes;  // sets them again after a suspend
    int keys_fd = -1;
    std::optional<termios> found_modes;  // set while raw modes are in force
    std::optional<termios> raw_modes;
};

struct SignalEvents {
    bool resized = false;
    bool resumed = false;
};

class SignalWatch {
public:
    // Installs the handlers; a signal that was ignored at start stays ignored.
    SignalWatch();
    // Runs nothing: puts the handlers found at start back.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable when a signal has come since the last take_events().
    int wake_fd() const { return wake_read_; }
    SignalEvents take_events();

    // What a signal runs from now on.
    void arm(const TerminalUndo& undo);
    // Runs the armed undo now and disarms it; false when a write or the modes failed.
    bool undo_now();

private:
    int wake_read_ = -1;
};

}  // namespace console
