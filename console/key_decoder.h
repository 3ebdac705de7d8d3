// Turns the bytes a terminal sends for key presses into the keyboard's byte form: one byte
// for an ordinary key, or the byte 0 and the scan code for an extended key.
//
// A state machine with explicit time and no I/O: feed() takes bytes as they were read,
// split or merged in any way, and gives the keys they complete; what is left waits as a
// partial sequence. A lone Esc cannot be told from the start of a sequence until time has
// passed, so expire() releases it once the wait is over.
//
// Understood: the CSI and SS3 forms of xterm-compatible terminals, the "~" forms, the
// modifier forms (ESC [ 1 ; 5 A: the modifier is dropped, the key stays), the rxvt forms
// (ESC [ 2 ^, ESC [ a, ESC O a, ...), the Linux console's F1..F5 (ESC [ [ A..E), Alt with
// a letter or digit (ESC a: the Alt scan code) and Esc before a sequence (the Esc read as
// Alt and dropped). A sequence not understood is swallowed whole. DEL becomes Backspace (8).
// UTF-8 input becomes the byte in 0x80..0xFF of its character in the code page of the
// text (437 unless given); a character without one, and a malformed byte, is dropped.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "charset/glyph_table.h"

namespace console {

using KeyClock = std::chrono::steady_clock;

// How long a lone Esc waits for the rest of a sequence.
inline constexpr std::chrono::milliseconds lone_escape_wait{50};

class KeyDecoder {
public:
    // Typed characters are looked up among the forms of `text_glyphs`.
    explicit KeyDecoder(const charset::GlyphTable& text_glyphs = charset::cp437_glyphs())
        : text_glyphs_(text_glyphs) {}

    // Takes bytes read at `now`; returns the keys they complete, in order.
    std::vector<std::string> feed(std::string_view bytes, KeyClock::time_point now);

    // True while the bytes of an unfinished sequence wait for more.
    bool partial() const { return !pending_.empty(); }

    // When expire() releases what waits (meaningful while partial()).
    KeyClock::time_point deadline() const { return pending_since_ + lone_escape_wait; }

    // Once the deadline has passed, a waiting Esc becomes the Esc key and an unfinished
    // sequence is dropped; before it, nothing happens.
    std::vector<std::string> expire(KeyClock::time_point now);

private:
    charset::GlyphTable text_glyphs_;
    std::string pending_;
    KeyClock::time_point pending_since_{};
};

}  // namespace console
