/*
 * Takes a run from its command tail or an open descriptor to a loaded file whose colours have
 * slots, or to a complaint that ends it. prepare_file picks the source; loading fills the lines
 * and a table of reserved slots, and give_slots works from both to set the slots, the palette and
 * the overflow flag. Complaints are returned, not written on the spot: end_of_run writes one
 * through the console and turns it into the exit status.
 */
#include "viewer/startup.h"

#include <utility>

#include "console/cp437_text.h"
#include "viewer/colour_slots.h"
#include "viewer/file/line_store.h"
#include "viewer/file/loader.h"
#include "viewer/slots/slot_table.h"
#include "viewer/file/file_search.h"

namespace viewer {

namespace {

// The usage screen, then `missing`: what was not found.
Complaint usage_screen_and(std::string missing) {
    return {{{"\xDC\xDC parlo0 \xDC\xDC\xDC schnellansicht f\x81r farbig formatierte texte "
              "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC kor/un \xDC\xDC",
              10},
             {""},
             {"Es mu\xE1 eine Textdatei als Parameter angegeben werden!"},
             {"Dann kann mit den Pfeil- und Bild-Tasten gebl\x84ttert werden."},
             {"Mit der Taste [P] kann die Palette der benutzten Farben angezeigt werden."},
             {std::move(missing)}},
            false,
            exit_usage};
}

// Call it after loading: the assignment works from the loaded lines and takes over `reserved`,
// which the caller gives up.
void give_slots(SlotTable reserved, PreparedFile& file) {
    SlotAssignment assignment = assign_slots(file.lines, std::move(reserved));
    file.slots = std::move(assignment.slots);
    file.palette = assignment.palette;
    file.overflow = assignment.overflow;
}

}  // namespace

Complaint usage_complaint(const std::string& given, const std::string& name) {
    std::string missing =
        "ctview: " + console::cp437_from_utf8(name) + ": " + why_not_found(name);
    // "ctview ordner" looks for ordner.txt: that ordner is a folder is the likelier cause.
    if (given != name && is_directory(given)) {
        missing += "; " + console::cp437_from_utf8(given) + " ist ein Ordner";
    }
    return usage_screen_and(std::move(missing));
}

Result<Done> load_found_file(const std::string& path, PreparedFile& file, const LineUse& use) {
    SlotTable reserved;
    // On failure give_slots is skipped, so `file` keeps the slots, palette and overflow flag it
    // came with.
    if (auto loaded = load_file(path, file.lines, reserved, use); !loaded) return loaded.failure();
    give_slots(std::move(reserved), file);
    return Done{};
}

void write_complaint(const Complaint& complaint, console::Console& console) {
    // Column 1 is the start of a line; from any other column the line begun is ended first, so the
    // complaint does not run on behind it.
    if (console.cursor_column() != 1) console.end_line();
    for (const Complaint::Line& line : complaint.lines) {
        console.set_colours(line.colour, 0);
        console.write_text(line.text);
        // Compares addresses, not texts, so an earlier line that reads like the last one is still
        // ended. With open_end the cursor stays behind the last line.
        if (&line != &complaint.lines.back() || !complaint.open_end) console.end_line();
    }
}

int end_of_run(const Result<Done, Complaint>& ran, console::Console& console) {
    if (ran) return exit_viewed;
    // Has to come before write_complaint, which writes to whatever output the console is set to.
    console.set_line_output(console::LineOutput::diagnostics);
    write_complaint(ran.failure(), console);
    return ran.failure().status;
}

Result<PreparedFile, Complaint> prepare_file(std::string_view tail, int stream,
                                             const LineUse& use) {
    PreparedFile file;
    std::string path;
    if (stream != no_stream) {
        file.name = standard_input_name;
        file.stream = true;
    } else if (const std::string given = name_as_given(tail); names_a_stream(given)) {
        // `path` is needed although this is a stream: the parameter `stream` is still no_stream,
        // so load_found_file below opens it by name, without the find_file step.
        file.name = path = given;
        file.stream = true;
    } else if (given.empty()) {
        // No name is no name: not the file ".txt" that the rule would make of it.
        return usage_screen_and("ctview: keine Datei genannt");
    } else {
        file.name = file_name_from_tail(tail);
        const auto found = find_file(file.name);
        if (!found) return usage_complaint(name_as_given(tail), file.name);
        path = *found;
    }

    if (stream == no_stream) {
        if (auto loaded = load_found_file(path, file, use); !loaded) {
            return error_report(loaded.failure());
        }
        return file;
    }
    // Reached only with a descriptor; `path` is empty here.
    SlotTable reserved;
    if (auto loaded = load_stream(stream, file.name, file.lines, reserved, use); !loaded) {
        return error_report(loaded.failure());
    }
    give_slots(std::move(reserved), file);
    return file;
}

// The message just fits one line of the screen as it is.
void warn_of_overflow(const PreparedFile& file, console::Console& diagnostics) {
    if (!file.overflow) return;
    write_complaint(complaint_of(std::string(overflow_message) + "\n", exit_viewed), diagnostics);
}

Result<Done, Complaint> output_end(const OutputResult& written) {
    // Any other end counts as success, for which end_of_run returns exit_viewed.
    if (written.end == OutputResult::End::failed) {
        return error_report(output_error_stop(written.error, standard_output_name));
    }
    return Done{};
}

}  // namespace viewer
