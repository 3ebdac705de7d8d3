#include "fontconv/converter.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "fontconv/command_line.h"
#include "fontconv/dialogue.h"
#include "fontconv/font_input.h"
#include "fontconv/pixel_output.h"
#include "fonts/pixel_array.h"

#ifndef FONTCONV_VERSION
#error "FONTCONV_VERSION is set by the build"
#endif

namespace fontconv {
namespace {

int report(const Failure& failure, std::FILE* errors) {
    // The exit status tells of the failure even where the message cannot be written.
    (void)std::fprintf(errors, "fontconv: %s\n", failure.message.c_str());
    return exit_failed;
}

// What was asked for is on its way to the user; the status says whether it arrived.
int show(const char* text, std::FILE* out) {
    const bool shown = std::fputs(text, out) >= 0 && std::fflush(out) == 0;
    return shown ? exit_converted : exit_failed;
}

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

// Nobody types a font, nor reads a pixel array off the screen: both are refused before
// anything is read, as a named terminal is once it is opened.
std::optional<Failure> refuse_terminals(const FileNames& names, const Streams& streams) {
    if (names.input.empty() && is_terminal(streams.input)) {
        return file_failure(Role::input, "", terminal_cause);
    }
    if (names.output.empty() && is_terminal(streams.output)) {
        return file_failure(Role::output, "", terminal_cause);
    }
    return std::nullopt;
}

// A doubt about the input is told, and the conversion goes on.
void warn(const std::vector<std::string>& warnings, std::FILE* errors) {
    for (const std::string& warning : warnings) {
        (void)std::fprintf(errors, "fontconv: %s\n", warning.c_str());
    }
}

int convert(const FileNames& names, std::optional<int> code_page, const Streams& streams) {
    if (const auto failure = refuse_terminals(names, streams)) {
        return report(*failure, streams.errors);
    }
    // The whole input is read before the output is touched, so both may name one file.
    const auto font = read_font_file(names.input, streams.input, code_page);
    if (const auto* failure = std::get_if<Failure>(&font)) {
        return report(*failure, streams.errors);
    }
    warn(std::get<ReadFont>(font).warnings, streams.errors);
    const PixelArray pixels = fonts::pixel_array_of(std::get<ReadFont>(font).font);
    if (const auto failure = write_pixel_array(names.output, pixels, streams.output)) {
        return report(*failure, streams.errors);
    }
    return exit_converted;
}

// A terminal on both sides is taken for one and the same, as in an interactive run.
PromptLine prompt_line(const Streams& streams) {
    if (!is_terminal(streams.dialogue)) {
        return PromptLine::unseen;
    }
    return is_terminal(streams.input) ? PromptLine::typed : PromptLine::fed;
}

int converse(std::optional<int> code_page, const Streams& streams) {
    const auto names = run_dialogue(streams.input, streams.dialogue, prompt_line(streams));
    if (const auto* failure = std::get_if<Failure>(&names)) {
        return report(*failure, streams.errors);
    }
    return convert(std::get<FileNames>(names), code_page, streams);
}

}  // namespace

int run_fontconv(const Streams& streams, std::span<const std::string_view> arguments) {
    const Request request = read_command_line(arguments);
    if (const auto* ask = std::get_if<AskForNames>(&request)) {
        return converse(ask->code_page, streams);
    }
    if (const auto* names = std::get_if<GivenNames>(&request)) {
        return convert({names->input, names->output}, names->code_page, streams);
    }
    if (std::holds_alternative<ShowHelp>(request)) {
        return show(help_text, streams.output);
    }
    if (std::holds_alternative<ShowVersion>(request)) {
        return show("fontconv " FONTCONV_VERSION "\n", streams.output);
    }
    (void)std::fprintf(streams.errors, "fontconv: %s\n%s",
                       std::get<UsageError>(request).message.c_str(), usage_text);
    return exit_failed;
}

}  // namespace fontconv
