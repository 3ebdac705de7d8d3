// ctview: wires the viewer to the terminal, or, when standard output is no terminal, runs
// it as a filter that writes the file as coloured text.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/line_console.h"
#include "console/terminal_console.h"
#include "viewer/command_line.h"
#include "viewer/export_modes.h"
#include "viewer/filter_mode.h"
#include "viewer/help_text.h"
#include "viewer/startup.h"

namespace {

int report_command_line_error(const viewer::CommandLineError& error) {
    [[maybe_unused]] const int written = viewer::write_program_text(
        "ctview: " + error.message + "\n\xAF" "ctview --help\xAE zeigt, was geht.\n", STDERR_FILENO);
    return viewer::exit_usage;
}

// Standard input holds the colour text when it is named ("-"), or when no name is given
// and it is no terminal but a pipe or a file.
int text_stream(const viewer::CommandLine& line) {
    if (viewer::names_standard_input(line)) return STDIN_FILENO;
    if (!line.name_words.empty()) return viewer::no_stream;
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) != 0) return viewer::no_stream;
    const bool stream = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode);
    return stream ? STDIN_FILENO : viewer::no_stream;
}

// Typed keys are no colour text: a "-" while standard input is the terminal would read
// them as the file and only look hung. A "-" for the image is standard output.
std::optional<std::string> terminal_stream_complaint(const viewer::CommandLine& line) {
    if (viewer::names_standard_input(line) && isatty(STDIN_FILENO) == 1) {
        return viewer::terminal_stream_refusal(viewer::standard_input_name,
                                               "Den Text liest \xAF" "ctview -\xAE aus einer Pipe, "
                                               "etwa \xAF" "cat brief.txt | ctview -\xAE.");
    }
    // An image is no text for a terminal to show.
    if (line.png && *line.png == viewer::stream_word && isatty(STDOUT_FILENO) == 1) {
        return viewer::terminal_stream_refusal(viewer::standard_output_name,
                                               "Das Bild schreibt \xAF" "ctview --png - DATEI > "
                                               "bild.png\xAE in eine Datei.");
    }
    return std::nullopt;
}

// The pages need a terminal that can show them; the filter and the exports need none.
bool views_pages(const viewer::CommandLine& line) {
    return !line.png && !line.html && isatty(STDOUT_FILENO);
}

int run(const viewer::CommandLine& line) {
    if (line.show_help) return viewer::write_program_text(viewer::help_text(), STDOUT_FILENO);
    if (line.show_version) return viewer::write_program_text(viewer::version_text(), STDOUT_FILENO);
    if (const auto why = terminal_stream_complaint(line)) {
        [[maybe_unused]] const int written = viewer::write_program_text(*why, STDERR_FILENO);
        return viewer::exit_usage;
    }
    if (views_pages(line)) {
        if (const auto why = viewer::unusable_terminal(std::getenv("TERM"))) {
            [[maybe_unused]] const int written = viewer::write_program_text(*why, STDERR_FILENO);
            return viewer::exit_no_terminal;
        }
    }

    const std::string tail = viewer::command_tail(line.name_words);
    const int stream = text_stream(line);
    const console::ColourMode colours = console::colour_mode_from(std::getenv("COLORTERM"));
    const bool coloured_lines =
        viewer::coloured_diagnostics(std::getenv("TERM"), std::getenv("NO_COLOR"));
    if (views_pages(line)) {
        console::TerminalConsole terminal(console::find_terminal_files(), colours, coloured_lines);
        const int status = viewer::run_viewer(tail, terminal, stream);
        terminal.close();
        return status;
    }

    // The filter and the exports need no terminal: their reports go to standard error.
    console::LineConsole diagnostics(STDERR_FILENO, colours, coloured_lines);
    int status = 0;
    if (line.png) {
        status = viewer::run_png(tail, diagnostics,
                                 {*line.png, line.page.value_or(1), line.font}, stream);
    } else if (line.html) {
        std::signal(SIGPIPE, SIG_IGN);
        status = viewer::run_html(tail, diagnostics, STDOUT_FILENO,
                                  {line.vga || line.font, line.font}, stream);
    } else {
        // A reader that goes away (`ctview brief | head`) shows as EPIPE, a quiet end.
        std::signal(SIGPIPE, SIG_IGN);
        status = viewer::run_filter(tail, diagnostics, STDOUT_FILENO, stream,
                                    viewer::filter_text_for(std::getenv("NO_COLOR")));
    }
    diagnostics.close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = viewer::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<viewer::CommandLineError>(&parsed)) {
        return report_command_line_error(*error);
    }
    try {
        return run(std::get<viewer::CommandLine>(parsed));
    } catch (const console::TerminalError& error) {
        std::fprintf(stderr, "ctview: %s\n", error.what());
        return 1;
    }
}
