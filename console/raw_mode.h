// The terminal's line discipline while keys are read: no echo, no line editing, bytes as
// typed (no CR to NL, no flow control, no output processing). Signals stay on, so Ctrl-C
// still interrupts, Ctrl-Z suspends and Ctrl-\ quits.
#pragma once

#include <termios.h>

#include <optional>

namespace console {

// The modes of `found` turned into raw ones.
termios raw_modes(const termios& found);

std::optional<termios> read_modes(int fd);

// False when the terminal refused them.
bool apply_modes(int fd, const termios& modes);

}  // namespace console
