// Loads arbitrary bytes as a colour-text file (also in pieces at once, and only checked for
// a walk over its lines), assigns the slots, draws pages and the palette panel at several
// top lines on the in-memory console and turns each screen into the terminal's bytes, in a window of 20 to 26 rows and 80 or 100 columns
// chosen by the input's size, so moves by a few rows and the status row are presented too;
// then renders the file as text for other programs, each line into a buffer of exactly the
// size the rendition promises. The loader's fast scans must agree with the grammar's.
// Last, it searches the file for a text made of its own first bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "charset/glyph_table.h"
#include "console/model_console.h"
#include "console/presenter.h"
#include "viewer/colour_slots.h"
#include "viewer/file/distinct_definitions.h"
#include "viewer/file/loader.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/page_search.h"
#include "viewer/palette_panel.h"
#include "viewer/render/filter_rendition.h"
#include "viewer/render/html_rendition.h"
#include "viewer/render/page_renderer.h"
#include "viewer/viewing_loop.h"

namespace {

// The window the pages are presented in.
struct Window {
    console::TerminalSize size;
    int page_rows;
};

Window window_for(std::size_t input_size) {
    const int rows = 20 + static_cast<int>(input_size % 7);
    const int columns = input_size % 3 == 0 ? 100 : console::screen_columns;
    return {{rows, columns}, std::min(rows, console::screen_rows)};
}

void present(const console::ModelConsole& console, console::Presenter& presenter,
             console::ColourMode mode, const Window& window) {
    const std::string_view status = "fuzz  Zeilen 1-25 von 25";
    volatile std::size_t length =
        presenter
            .present(console::make_frame(console.screen(), console.palette(), mode, window.size,
                                         status))
            .size();
    (void)length;
}

void draw_pages(const viewer::LineStore& lines, const viewer::SlotTable& slots,
                console::ModelConsole& console, const Window& window, bool also_indexed) {
    console::Presenter presenter;
    const auto mode = console::ColourMode::truecolour;
    const viewer::LineNumber n = lines.count();
    const viewer::LineNumber last_page = n - (window.page_rows - 1);
    const viewer::LineNumber tops[] = {1, 2, 4, n / 2, last_page, n - 1, n};
    for (viewer::LineNumber top : tops) {
        if (top < 1) continue;
        console.set_foreground(15);
        viewer::draw_page(lines, slots, top, console);
        present(console, presenter, mode, window);
    }
    console.press("x");
    viewer::show_palette_panel(slots, console);
    present(console, presenter, mode, window);
    // The nearest of 240 colours for each of 2000 cells is slow under the sanitizers: one
    // screen of it, for some inputs only.
    if (also_indexed) {
        console::Presenter indexed;
        present(console, indexed, console::ColourMode::indexed256, window);
    }
}

// Walks the key table from both ends of the file.
void move_around(viewer::LineNumber n, int rows) {
    viewer::LineNumber top = 1;
    for (const std::string& key : {std::string("\0Q", 2), std::string("\0O", 2),
                                   std::string("\0P", 2), std::string("\0I", 2),
                                   std::string("\0H", 2), std::string("\0G", 2)}) {
        top = viewer::move_top_line(top, n, key, rows);
        if (top < 1 || top > std::max<viewer::LineNumber>(1, n - (rows - 1))) __builtin_trap();
    }
}

// Each line rendered into exactly the room promised for it.
template <class Rendition>
void render_lines_in_their_room(const viewer::LineStore& lines, Rendition& rendition) {
    for (viewer::LineNumber i = 1; i <= lines.count(); ++i) {
        const std::string_view line = lines.line(i);
        const std::size_t room = Rendition::bound(line.size());
        const auto buffer = std::make_unique<char[]>(room);
        const char* end = rendition.render_line(i, line, buffer.get());
        if (end < buffer.get() || end > buffer.get() + room) __builtin_trap();
    }
}

void render_as_text(const viewer::LineStore& lines, const viewer::SlotTable& slots,
                    const viewer::FilePalette& palette) {
    const viewer::AttributeEscapes escapes = viewer::attribute_escapes(palette);
    const charset::GlyphTable& glyphs = charset::cp437_glyphs();
    viewer::AnsiRendition rendition(slots, viewer::AnsiStyle(escapes, glyphs));
    render_lines_in_their_room(lines, rendition);
    viewer::ColourRendition<viewer::HtmlStyle> page(
        slots, viewer::HtmlStyle(viewer::attribute_colours(palette), glyphs));
    render_lines_in_their_room(lines, page);
    std::size_t total = 0;
    viewer::render_file(lines, slots, palette, glyphs, [&](std::string_view piece) {
        total += piece.size();
        return true;
    });
    if (lines.count() > 0 && total == 0) __builtin_trap();
}

// Cutting in pieces on several threads must give what one cut gives.
void cut_in_pieces_alike(const std::string& bytes, const viewer::LineStore& whole,
                         const viewer::SlotTable& whole_slots, bool whole_stopped) {
    viewer::LineStore lines;
    viewer::SlotTable slots;
    const bool stopped = !viewer::load_bytes(bytes, "fuzz", lines, slots, 3);
    if (stopped != whole_stopped) __builtin_trap();
    if (stopped) return;
    if (lines.count() != whole.count()) __builtin_trap();
    if (slots.entries != whole_slots.entries) __builtin_trap();
    const auto& definitions = lines.definitions();
    const auto& whole_definitions = whole.definitions();
    if (definitions.size() != whole_definitions.size()) __builtin_trap();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (definitions[i].view() != whole_definitions[i].view()) __builtin_trap();
    }
    for (viewer::LineNumber i = 1; i <= lines.count() + 1; ++i) {
        if (lines.line(i) != whole.line(i)) __builtin_trap();
        if (lines.last_marked_line_before(i) != whole.last_marked_line_before(i)) __builtin_trap();
    }
}

// The loader reserves, reading its blocks, what the grammar's reservation scan of each
// line names, and lists the definitions that the grammar's definition list finds.
void read_as_the_grammar_reads(const viewer::LineStore& lines, const viewer::SlotTable& slots) {
    std::array<bool, viewer::slot_count + 1> named{};
    viewer::DistinctDefinitions definitions;
    for (viewer::LineNumber i = 1; i <= lines.count(); ++i) {
        viewer::scan_reservations(lines.line(i), [&](int attribute) { named[attribute] = true; });
        viewer::collect_definitions(lines.line(i), definitions);
    }
    for (int slot = 1; slot <= viewer::slot_count; ++slot) {
        if (named[slot] != (slots.entry(slot) == viewer::reserved_mark)) __builtin_trap();
    }
    const auto& loaded = lines.definitions();
    if (loaded.size() != definitions.size()) __builtin_trap();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (loaded[i].view() != definitions[i].view()) __builtin_trap();
    }
}

// A search for a text taken from the file's first bytes: every match it reports lies within
// the line's visible characters, the pieces of the search agree with one line at a time,
// and the page draws with the matches highlighted.
void search_for_its_own_bytes(const std::string& bytes, const viewer::LineStore& lines,
                              const viewer::SlotTable& slots, console::ModelConsole& console) {
    const auto& glyphs = viewer::cp437_glyphs();
    const std::size_t length = 1 + bytes.size() % 4;
    const viewer::LineMatcher matcher(
        viewer::typed_text(std::string_view(bytes).substr(0, length), glyphs), glyphs);
    viewer::LineNumber first = 0;
    for (viewer::LineNumber i = 1; i <= lines.count(); ++i) {
        const std::string_view line = lines.line(i);
        const bool found = matcher.matches(line);
        if (found != matcher.matches(line, lines.is_marked(i))) __builtin_trap();
        const auto ranges = matcher.matches_in(line);
        if (found != !ranges.empty()) __builtin_trap();
        for (const auto& range : ranges) {
            if (range.first + range.length > line.size()) __builtin_trap();
        }
        if (found && first == 0) first = i;
    }
    viewer::SearchProgress progress;
    const auto found = viewer::find_line(lines, matcher, 1, viewer::SearchDirection::forward, progress);
    if (found.value_or(0) != first) __builtin_trap();
    console.set_foreground(15);
    viewer::draw_page(lines, slots, std::max<viewer::LineNumber>(1, first), console,
                      [&](std::string_view line) { return matcher.matches_in(line); });
}

// The loader lists, reading its blocks, the definitions that the grammar's definition
// list of each line names.
void definitions_as_the_grammar_reads(const viewer::LineStore& lines) {
    viewer::DistinctDefinitions named;
    for (viewer::LineNumber i = 1; i <= lines.count(); ++i) {
        viewer::collect_definitions(lines.line(i), named);
    }
    const auto& listed = lines.definitions();
    if (listed.size() != named.size()) __builtin_trap();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].view() != named[i].view()) __builtin_trap();
    }
}

}  // namespace

// A walk over bytes that were only checked must find the lines, their marks, the slots
// and the definitions of the indexed store.
void walked_alike(const std::string& bytes, const viewer::LineStore& whole,
                  const viewer::SlotTable& whole_slots, bool whole_stopped) {
    viewer::LineStore lines;
    viewer::SlotTable slots;
    const viewer::LineUse walk_only{[](std::size_t) { return true; }};
    const bool stopped = !viewer::load_bytes(bytes, "fuzz", lines, slots, 1, 0, walk_only);
    if (stopped != whole_stopped) __builtin_trap();
    if (stopped) return;
    if (!lines.only_checked() || slots.entries != whole_slots.entries) __builtin_trap();
    const auto& definitions = lines.definitions();
    if (definitions.size() != whole.definitions().size()) __builtin_trap();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (definitions[i].view() != whole.definitions()[i].view()) __builtin_trap();
    }
    viewer::LineNumber walked = 0;
    lines.walk_lines([&](viewer::LineNumber i, std::string_view line, bool marked) {
        if (i != ++walked || line != whole.line(i) || marked != whole.is_marked(i)) __builtin_trap();
    });
    if (walked != whole.count()) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    viewer::LineStore lines;
    viewer::SlotTable slots;
    console::ModelConsole console;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool stopped = !viewer::load_bytes(bytes, "fuzz", lines, slots);
    cut_in_pieces_alike(bytes, lines, slots, stopped);
    walked_alike(bytes, lines, slots, stopped);
    if (stopped) return 0;
    read_as_the_grammar_reads(lines, slots);
    definitions_as_the_grammar_reads(lines);

    const viewer::SavedPalette saved = viewer::save_palette(console);
    viewer::SlotAssignment assignment = viewer::assign_slots(lines, std::move(slots));
    slots = std::move(assignment.slots);
    viewer::program_palette(assignment.palette, console);
    viewer::report_overflow(assignment.overflow, console);

    const Window window = window_for(size);
    console.screen().set_rows(window.page_rows);
    draw_pages(lines, slots, console, window, size % 16 == 0);
    move_around(lines.count(), window.page_rows);
    render_as_text(lines, slots, assignment.palette);
    search_for_its_own_bytes(bytes, lines, slots, console);
    viewer::restore_palette(saved, console);
    return 0;
}
