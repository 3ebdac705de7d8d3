// ctview: finds out what the environment holds, lets the command line and the environment
// choose the mode of the run (run_mode), and wires that mode to what it needs. The modes:
//   help, version   the help text or the program's version on standard output
//   viewing         the pages on the terminal (viewing_mode); the one mode that builds a
//                   terminal console
//   filter          standard output is no terminal: the file as coloured text for other
//                   programs, or as plain text for NO_COLOR (filter_mode)
//   web page        --html: the whole file as one web page on standard output (export_modes)
//   image           --png: one screen as a PNG image, or with --page all every screen in
//                   images of their own (export_modes, every_page)
//   site            --out: the named files as pages and images in a folder, with an index
//                   (site_mode)
// A run that cannot go as asked ends with a complaint on standard error instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437_text.h"
#include "console/line_console.h"
#include "console/terminal_console.h"
#include "viewer/command_line.h"
#include "viewer/file/file_search.h"
#include "viewer/file/stream_names.h"
#include "viewer/export_modes.h"
#include "viewer/filter_mode.h"
#include "viewer/help_text.h"
#include "viewer/process/process_memory.h"
#include "viewer/run_mode.h"
#include "viewer/site_mode.h"
#include "viewer/startup.h"
#include "viewer/text_code_page.h"
#include "viewer/viewing_mode.h"

namespace {

// A complaint before there is a console to write it: plain lines on standard error.
int complain(const viewer::Complaint& complaint) {
    [[maybe_unused]] const int written =
        viewer::write_program_text(viewer::complaint_text(complaint), STDERR_FILENO);
    return complaint.status;
}

// A pipe, a socket or a file: a stream of colour text, where a terminal gives keys.
bool standard_input_is_stream() {
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) != 0) return false;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode);
}

// Whether `path` names a terminal (/dev/tty, /dev/stdout on one). Opened without becoming
// the controlling terminal and without waiting for a line that is not ready.
bool names_terminal(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool terminal = isatty(fd) == 1;
    close(fd);
    return terminal;
}

viewer::Surroundings surroundings(const viewer::CommandLine& line) {
    const bool image_terminal =
        line.png && *line.png != viewer::stream_word && names_terminal(*line.png);
    return {isatty(STDIN_FILENO) == 1, standard_input_is_stream(), isatty(STDOUT_FILENO) == 1,
            std::getenv("TERM"), std::getenv("NO_COLOR"), image_terminal};
}

// The files that the name words name one by one, where together they name none.
std::optional<std::vector<std::string>> several_files(const viewer::CommandLine& line, int stream) {
    if (stream != viewer::no_stream) return std::nullopt;
    return viewer::files_named_one_by_one(viewer::command_tail(line.name_words), line.name_words);
}

// The modes without pages: they need no terminal, and their warnings go to standard error.
// Of several files they write the first, and say so. The text is in code page `text`. The
// filter and the exports of one file leave it in `shown`.
viewer::Result<viewer::Done, viewer::Complaint> run_without_pages(const viewer::CommandLine& line,
                                                                  viewer::Mode mode, int stream,
                                                                  console::Console& diagnostics,
                                                                  const viewer::TextCodePage& text,
                                                                  viewer::PreparedFile& shown) {
    // The run ends once its output is written.
    viewer::keep_freed_memory();
    // A size limit makes a write fail with EFBIG, reported as a full disk, instead of ending
    // the program by its signal halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    // A site takes every file named; the other outputs take one.
    if (mode == viewer::Mode::site) {
        return viewer::run_site(line.name_words, diagnostics,
                                {*line.out, line.html, line.images, line.page.value_or(1),
                                 line.every_page, line.vga, line.font, line.codepage},
                                isatty(STDERR_FILENO) == 1);
    }
    std::string tail = viewer::command_tail(line.name_words);
    // A site takes every file named.
    if (const auto files = mode == viewer::Mode::site ? std::nullopt : several_files(line, stream)) {
        tail = files->front();
        viewer::write_complaint(
            viewer::complaint_of("ctview: " + std::to_string(files->size()) +
                                     " Dateien genannt; ohne Seiten nimmt ctview nur die erste, " +
                                     console::cp437_from_utf8(tail) + ".\n",
                                 viewer::exit_viewed),
            diagnostics);
    }
    if (mode == viewer::Mode::image) {
        return viewer::run_png(tail, diagnostics,
                               {*line.png, line.page.value_or(1), line.font, line.codepage,
                                line.every_page},
                               stream, &shown);
    }
    // A reader that goes away (`ctview brief | head`) shows as EPIPE, a quiet end.
    std::signal(SIGPIPE, SIG_IGN);
    if (mode == viewer::Mode::web_page) {
        return viewer::run_html(tail, diagnostics, STDOUT_FILENO,
                                {line.vga || line.font, line.font, line.codepage, text}, stream,
                                &shown);
    }
    return viewer::run_filter(tail, diagnostics, STDOUT_FILENO, stream,
                              mode == viewer::Mode::plain_filter ? viewer::FilterText::plain
                                                                 : viewer::FilterText::coloured,
                              text.glyphs, &shown);
}

int run(const viewer::CommandLine& line, const viewer::Surroundings& around,
        viewer::PreparedFile& shown) {
    const auto chosen = viewer::choose_mode(line, around);
    if (!chosen) return complain(chosen.failure());
    const viewer::Mode mode = chosen->mode;
    if (mode == viewer::Mode::help) {
        return viewer::write_program_text(viewer::help_text(), STDOUT_FILENO);
    }
    if (mode == viewer::Mode::version) {
        return viewer::write_program_text(viewer::version_text(), STDOUT_FILENO);
    }

    const int stream = chosen->from_standard_input ? STDIN_FILENO : viewer::no_stream;
    const console::ColourMode colours = console::colour_mode_from(std::getenv("COLORTERM"));
    const bool coloured_lines = viewer::coloured_diagnostics(around.term, around.no_color);
    // An image draws bytes with its font's glyphs, and a web page in a font shows them as
    // well: a code page that only a code-page font file knows (161) serves them.
    const auto code_page = viewer::text_code_page(line.codepage);
    const bool drawn_in_font = mode == viewer::Mode::image ||
                               (mode == viewer::Mode::web_page && (line.vga || line.font));
    if (!code_page && !drawn_in_font) return complain(code_page.failure());
    const viewer::TextCodePage& text = code_page ? *code_page : viewer::cp437_text();
    if (mode == viewer::Mode::viewing) {
        console::TerminalConsole terminal(console::find_terminal_files(), colours, coloured_lines,
                                          text.glyphs);
        const auto files = several_files(line, stream);
        const int status = viewer::end_of_run(
            files ? viewer::run_viewer_on_files(*files, terminal, text.characters)
                  : viewer::run_viewer(viewer::command_tail(line.name_words), terminal, stream,
                                       text.characters),
            terminal);
        terminal.close();
        return status;
    }
    console::LineConsole diagnostics(STDERR_FILENO, colours, coloured_lines);
    const int status =
        viewer::end_of_run(run_without_pages(line, mode, stream, diagnostics, text, shown), diagnostics);
    diagnostics.close();
    viewer::leave_memory_to_heir(shown.lines.arena().size());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = viewer::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) return complain(parsed.failure());
    // The file the filter or an export has written, left to the end of the process, which
    // lets a large file's mapping and index go at once, in the heir: letting them go before
    // took the system a flush of every core's page tables for each part, a fifth of the
    // filter's time on all cores.
    viewer::PreparedFile shown;
    try {
        // Not a return: that would let the file go first.
        std::exit(run(*parsed, surroundings(*parsed), shown));
    } catch (const console::TerminalError& error) {
        std::fprintf(stderr, "ctview: %s\n", error.what());
        return 1;
    }
}
