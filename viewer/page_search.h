// The search as the viewing loop offers it: the text typed after "/" or "?", the search
// itself with its progress and its stop, and what the next "n" or "N" needs to know.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/file/line_store.h"
#include "viewer/search/line_matcher.h"
#include "viewer/search/line_search.h"

namespace viewer {

// The longest text the prompt takes, in characters.
inline constexpr std::size_t longest_search_text = 74;

// What the last search left, for the next one and for the page.
struct SearchMemory {
    std::string text;  // code page 437, as typed; empty before the first search
    SearchDirection direction = SearchDirection::forward;
    std::optional<LineMatcher> shown;  // its matches show highlighted on the page
    LineNumber last_match = 0;          // the line it found; 0 for none
};

// Reads the text after the prompt `mark` ("/" or "?") in the last row: printable keys
// (code page 437 bytes, as the keyboard delivers typed UTF-8), Backspace, Enter to end;
// none when Esc cancels. `redraw` draws the page again after the window changed.
std::optional<std::string> read_search_text(char mark, console::Console& console,
                                            const std::function<void()>& redraw);

enum class SearchEnd { found, not_found, stopped };

struct SearchOutcome {
    SearchEnd end = SearchEnd::not_found;
    LineNumber line = 0;  // where found
};

// The search from line `from` on in `direction`, on threads of its own: once it has taken
// half a second, its progress shows in the last row, and Esc or Ctrl-C stops it.
SearchOutcome run_search(const LineStore& lines, const LineMatcher& matcher, LineNumber from,
                         SearchDirection direction, console::Console& console);

// The line a search in `direction` starts from: the one after (before) the top line, or
// after (before) the last match while that is on the page, so that a match the page shows
// below the top line is not found again.
LineNumber search_start(const SearchMemory& memory, SearchDirection direction, LineNumber top,
                        int rows);

// A text typed in code page 437 as the characters that `glyphs` gives its bytes.
std::u32string typed_text(std::string_view text, const ByteGlyphs& glyphs);

}  // namespace viewer
