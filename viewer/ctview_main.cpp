// ctview: wires the viewer to the terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "console/terminal_console.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        console::TerminalConsole terminal;
        const int status = viewer::run_viewer(viewer::command_tail(arguments), terminal);
        terminal.close();
        return status;
    } catch (const console::TerminalError& error) {
        std::fprintf(stderr, "ctview: %s\n", error.what());
        return 1;
    }
}
