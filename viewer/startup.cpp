#include "viewer/startup.h"

#include <utility>

#include "console/cp437.h"
#include "viewer/colour_slots.h"
#include "viewer/file/line_store.h"
#include "viewer/file/loader.h"
#include "viewer/slots/slot_table.h"
#include "viewer/file/file_search.h"

namespace viewer {

void write_usage_screen(console::Console& console) {
    console.set_colours(10, 0);
    console.write_text(
        "\xDC\xDC parlo0 \xDC\xDC\xDC schnellansicht f\x81r farbig formatierte texte "
        "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC kor/un \xDC\xDC");
    console.end_line();
    console.set_colours(7, 0);
    console.end_line();
    console.write_text("Es mu\xE1 eine Textdatei als Parameter angegeben werden!");
    console.end_line();
    console.write_text("Dann kann mit den Pfeil- und Bild-Tasten gebl\x84ttert werden.");
    console.end_line();
    console.write_text("Mit der Taste [P] kann die Palette der benutzten Farben angezeigt werden.");
    console.end_line();
}

void write_missing_name(const std::string& given, const std::string& name,
                        console::Console& console) {
    std::string line = "ctview: " + console::cp437_from_utf8(name) + ": " + why_not_found(name);
    // "ctview ordner" looks for ordner.txt: that ordner is a folder is the likelier cause.
    if (given != name && is_directory(given)) {
        line += "; " + console::cp437_from_utf8(given) + " ist ein Ordner";
    }
    console.write_text(line);
    console.end_line();
}

void write_error_report(const ErrorStop& stop, console::Console& console) {
    if (console.cursor_column() != 1) console.end_line();
    console.set_colours(7, 0);
    std::string report = "Error " + std::to_string(stop.number);
    if (!stop.location.empty()) report += " " + stop.location;
    console.write_text(report);
}

std::optional<int> prepare_file(std::string_view tail, console::Console& console,
                                PreparedFile& file, int stream) {
    console.set_line_output(console::LineOutput::diagnostics);
    std::string path;
    if (stream != no_stream) {
        file.name = standard_input_name;
        file.stream = true;
    } else if (const std::string given = name_as_given(tail); names_a_stream(given)) {
        file.name = path = given;
        file.stream = true;
    } else {
        file.name = file_name_from_tail(tail);
        const auto found = find_file(file.name);
        if (!found) {
            write_usage_screen(console);
            write_missing_name(name_as_given(tail), file.name, console);
            return exit_usage;
        }
        path = *found;
    }

    SlotTable reserved;
    const auto stop = stream != no_stream
                          ? load_stream(stream, file.name, file.lines, reserved)
                          : load_file(path, file.lines, reserved);
    if (stop) {
        write_error_report(*stop, console);
        return exit_error_stop;
    }
    SlotAssignment assignment = assign_slots(file.lines, std::move(reserved));
    file.slots = std::move(assignment.slots);
    file.palette = assignment.palette;
    file.overflow = assignment.overflow;
    return std::nullopt;
}

int end_output_mode(const OutputResult& written, console::Console& console) {
    if (written.end == OutputResult::End::failed) {
        write_error_report(output_error_stop(written.error, standard_output_name), console);
        return exit_error_stop;
    }
    return exit_viewed;
}

}  // namespace viewer
