// fontconv: wires the converter to the standard streams and the arguments.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "fontconv/converter.h"
#include "fontconv/interrupt.h"

int main(int argc, char** argv) {
    fontconv::install_signal_handling();
    // The banner and the prompts belong on standard output, where the user looks. When that
    // is redirected it may be carrying the pixel array itself (an empty output name), which
    // they must not spoil, so they go to standard error instead, which still shows on the
    // terminal of an interactive run.
    std::FILE* dialogue = ::isatty(STDOUT_FILENO) ? stdout : stderr;
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return fontconv::run_fontconv({stdin, stdout, dialogue, stderr}, arguments);
}
