// ctview: wires the viewer to the terminal, or, when standard output is no terminal, runs
// it as a filter that writes the file as coloured text.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "console/terminal_console.h"
#include "viewer/command_line.h"
#include "viewer/export_modes.h"
#include "viewer/help_text.h"
#include "viewer/startup.h"

namespace {

int report_command_line_error(const viewer::CommandLineError& error) {
    [[maybe_unused]] const int written = viewer::write_program_text(
        "ctview: " + error.message + "\n\xAF" "ctview --help\xAE zeigt, was geht.\n", STDERR_FILENO);
    return viewer::exit_usage;
}

int run(const viewer::CommandLine& line) {
    if (line.show_help) return viewer::write_program_text(viewer::help_text(), STDOUT_FILENO);
    if (line.show_version) return viewer::write_program_text(viewer::version_text(), STDOUT_FILENO);

    const std::string tail = viewer::command_tail(line.name_words);
    console::TerminalConsole terminal(console::find_terminal_files(),
                                      console::colour_mode_from(std::getenv("COLORTERM")));
    int status = 0;
    if (line.png) {
        status = viewer::run_png(tail, terminal,
                                 {*line.png, line.page.value_or(1), line.font});
    } else if (line.html) {
        std::signal(SIGPIPE, SIG_IGN);
        status = viewer::run_html(tail, terminal, STDOUT_FILENO);
    } else if (isatty(STDOUT_FILENO)) {
        status = viewer::run_viewer(tail, terminal);
    } else {
        // A reader that goes away (`ctview brief | head`) shows as EPIPE, a quiet end.
        std::signal(SIGPIPE, SIG_IGN);
        status = viewer::run_filter(tail, terminal, STDOUT_FILENO);
    }
    terminal.close();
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
