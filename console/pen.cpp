/*
 * Brings the pen to the wanted colours with one SGR sequence, and records what was sent so that
 * later calls can leave it out.
 */
#include "console/pen.h"

namespace console {

void send_pen_colours(Pen& pen, const std::optional<TerminalColour>& foreground,
                      TerminalColour background, std::string& out) {
    const bool new_background = pen.background != background;
    // No foreground given means no change; a pen whose foreground is unknown differs from any
    // given one.
    const bool new_foreground = foreground && pen.foreground != foreground;
    if (!new_foreground && !new_background) return;
    out += "\x1b[";
    if (new_foreground) append_sgr_colour(*foreground, true, out);
    if (new_foreground && new_background) out += ';';
    if (new_background) append_sgr_colour(background, false, out);
    out += 'm';
    if (new_foreground) pen.foreground = foreground;
    pen.background = background;
}

}  // namespace console
