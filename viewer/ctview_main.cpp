// ctview: wires the viewer to the terminal, or, when standard output is no terminal, runs
// it as a filter that writes the file as coloured text.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal_console.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string tail = viewer::command_tail(arguments);
    try {
        console::TerminalConsole terminal(console::find_terminal_files(),
                                          console::colour_mode_from(std::getenv("COLORTERM")));
        int status = 0;
        if (isatty(STDOUT_FILENO)) {
            status = viewer::run_viewer(tail, terminal);
        } else {
            // A reader that goes away (`ctview brief | head`) shows as EPIPE, a quiet end.
            std::signal(SIGPIPE, SIG_IGN);
            status = viewer::run_filter(tail, terminal, STDOUT_FILENO);
        }
        terminal.close();
        return status;
    } catch (const console::TerminalError& error) {
        std::fprintf(stderr, "ctview: %s\n", error.what());
        return 1;
    }
}
