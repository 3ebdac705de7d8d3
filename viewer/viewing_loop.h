// The viewing loop: a page per frame, one key per frame, until Esc (or q).
//
// Keys are compared as whole texts: "P" (the byte 80) opens the panel, while Down is the
// two bytes 0, 80. Beside the old keys are those a pager's users type first: Space and b,
// j and k, g and G with a line number before them, a search with "/" and "?", a help
// screen. A panel or the help screen stays over the page until a key closes it; a change
// of the window draws both anew. A message in the last row stays until the next key,
// which then acts as ever.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/model_console.h"
#include "viewer/errors/result.h"
#include "viewer/file/line_store.h"
#include "viewer/search/line_matcher.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

enum class KeyAction {
    none,
    leave,
    line_up,
    line_down,
    page_up,
    page_down,
    first_page,
    last_page,
    palette_panel,
    help_screen,
    show_position,  // "=": the file and the lines shown, in the last row
    search_forward,
    search_backward,
    search_again,     // "n": the last search in its own direction
    search_reversed,  // "N": in the other
    percent,          // after a number: that share of the file's lines
    file_command,     // ":", before "n" or "p"
};

// What a key (its whole text) does; keys outside the table do nothing.
KeyAction key_action(std::string_view key);

// The top line after `key` (its whole text), for a file of `count` lines on a page of
// `rows` rows. The top line stays within 1..max(1, count - (rows - 1)), so the last line
// never stands above the last row.
LineNumber move_top_line(LineNumber top, LineNumber count, std::string_view key,
                         int rows = console::screen_rows);

// `top` brought within 1..max(1, count - (rows - 1)), as after the page's height changed.
LineNumber clamp_top_line(LineNumber top, LineNumber count, int rows);

// The top line after a number typed before `key` ("g" or "G": that line; "%": that share
// of the lines), limited as End limits it; `top` itself for any other key.
LineNumber numbered_top_line(LineNumber top, LineNumber count, std::string_view key,
                             LineNumber number, int rows = console::screen_rows);

// What "=" shows: the file's name and the lines on the page of how many, code page 437.
std::string position_text(std::string_view name, LineNumber top, LineNumber count, int rows);

// The status row below the page: the file's name (its end, where it is long), the lines
// the page shows of how many, and the keys; at most one row wide, code page 437.
std::string status_line(std::string_view name, LineNumber top, LineNumber count, int rows);

// `name` (UTF-8, as the system gives it) labels the status row; `glyphs` are the
// characters of the code page the file is read in, which a search looks for.
void run_viewing_loop(const LineStore& lines, const SlotTable& slots, console::Console& console,
                      std::string_view name = {}, const ByteGlyphs& glyphs = cp437_glyphs());

// One file as the loop shows it.
struct FileView {
    const LineStore* lines = nullptr;
    const SlotTable* slots = nullptr;
    std::string name;  // UTF-8, for the status row and "="
};

// The files of a run, shown one at a time; ":n" and ":p" go from one to the next.
class FileShelf {
public:
    virtual ~FileShelf() = default;
    virtual std::size_t count() const = 0;
    // Makes file `index` the one shown: loaded the first time, its colours programmed, and
    // the first time its message about too many colours shown (which waits for a key). Or
    // why it cannot be shown, its error report in code page 437; nothing changed then.
    virtual Result<FileView, std::string> show(std::size_t index, console::Console& console) = 0;
};

// The loop over the files of `shelf`, starting with file `first` as `file`, which is shown
// already. Each file keeps its top line; one that cannot be shown tells why in the last
// row, and the loop stays on the file it was on.
void run_viewing_loop(FileShelf& shelf, std::size_t first, FileView file,
                      console::Console& console, const ByteGlyphs& glyphs = cp437_glyphs());

// Leaves on `console` what the viewer shows after `page` - 1 Page Downs from its start: the
// frames before leave their marks in columns 1, 2, 79 and 80, so they are drawn too. Its
// palette is expected to hold the file's colours already.
void show_page(const LineStore& lines, const SlotTable& slots, long long page,
               console::ModelConsole& console);

}  // namespace viewer
