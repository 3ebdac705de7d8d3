#include "viewer/run_mode.h"

#include <string>
#include <string_view>

#include "console/cp437_text.h"
#include "viewer/file/stream_names.h"

namespace viewer {

namespace {

// The refusal of the standard stream `name` where it is a terminal but must be a pipe or a
// file, with a line on what works `instead`.
Complaint terminal_stream_refusal(std::string_view name, std::string_view instead) {
    return complaint_of("ctview: " + std::string(name) + ": ist ein Terminal\n" +
                            std::string(instead) + "\n",
                        exit_usage);
}

Complaint unusable_terminal(const char* term) {
    const std::string_view name = term ? term : "";
    const std::string why =
        name.empty() ? "ctview: TERM ist nicht gesetzt, also kann ctview keine Seiten zeigen.\n"
                     : "ctview: ein Terminal mit TERM=dumb kann keine Seiten zeigen.\n";
    return complaint_of(why + "Den Text ohne Farben zeigt \xAFNO_COLOR=1 ctview DATEI | cat\xAE.\n",
                        exit_no_terminal);
}

// Standard input holds the colour text when it is named ("-"), or when no name is given
// and it is no terminal but a pipe or a file.
bool reads_standard_input(const CommandLine& line, const Surroundings& around) {
    if (names_standard_input(line)) return true;
    return line.name_words.empty() && around.input_stream;
}

}  // namespace

Result<RunMode, Complaint> choose_mode(const CommandLine& line, const Surroundings& around) {
    if (line.show_help) return RunMode{Mode::help};
    if (line.show_version) return RunMode{Mode::version};
    // Typed keys are no colour text: a "-" while standard input is the terminal would read
    // them as the file and only look hung.
    if (names_standard_input(line) && around.input_terminal) {
        return terminal_stream_refusal(standard_input_name,
                                       "Den Text liest \xAF" "ctview -\xAE aus einer Pipe, "
                                       "etwa \xAF" "cat brief.txt | ctview -\xAE.");
    }
    // A "-" for the image is standard output, and an image is no text for a terminal,
    // under any name.
    constexpr std::string_view into_a_file =
        "Das Bild schreibt \xAF" "ctview --png - DATEI > bild.png\xAE in eine Datei.";
    if (line.png && *line.png == stream_word && around.output_terminal) {
        return terminal_stream_refusal(standard_output_name, into_a_file);
    }
    if (line.png && around.image_terminal) {
        return terminal_stream_refusal(console::cp437_from_utf8(*line.png), into_a_file);
    }
    if (line.out) return RunMode{Mode::site};
    const bool from_input = reads_standard_input(line, around);
    if (line.png) return RunMode{Mode::image, from_input};
    if (line.html) return RunMode{Mode::web_page, from_input};
    // The pages need a terminal that can show them; the filter needs none.
    if (around.output_terminal) {
        if (!shows_pages(around.term)) return unusable_terminal(around.term);
        return RunMode{Mode::viewing, from_input};
    }
    const Mode filter = asks_for_no_colour(around.no_color) ? Mode::plain_filter : Mode::filter;
    return RunMode{filter, from_input};
}

bool asks_for_no_colour(const char* no_color) { return no_color != nullptr && *no_color != '\0'; }

bool shows_pages(const char* term) {
    const std::string_view name = term ? term : "";
    return !name.empty() && name != "dumb";
}

bool coloured_diagnostics(const char* term, const char* no_color) {
    return !asks_for_no_colour(no_color) && shows_pages(term);
}

}  // namespace viewer
