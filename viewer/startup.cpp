#include "viewer/startup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "console/cp437.h"
#include "viewer/ansi_rendition.h"
#include "viewer/colour_slots.h"
#include "viewer/line_store.h"
#include "viewer/loader.h"
#include "viewer/plain_rendition.h"
#include "viewer/slot_table.h"
#include "viewer/viewing_loop.h"

namespace viewer {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A name split at its last ".": the old system's name and extension. A name without any
// "." has an empty extension.
struct NameParts {
    std::string_view base;
    std::string_view extension;
};

NameParts split_name(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// One part as the old directory search compared it, position by position: the name's part
// as if padded with blanks, which a "?" matches too, so that a "?" past its end matches
// no character; a "*" takes the rest of the part, whatever follows it in the pattern.
bool part_matches(std::string_view pattern, std::string_view part) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (pattern[i] == '?') continue;
        if (i >= part.size() || lower(pattern[i]) != lower(part[i])) return false;
    }
    return part.size() <= pattern.size();
}

// A regular file, or a link that names no file at all, whose open then reports it missing.
bool counts_as_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct DirectoryCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Entry names of `directory` for which `accept` holds, in directory order.
template <class Accept>
std::optional<std::string> first_entry(const std::string& directory, Accept accept) {
    std::unique_ptr<DIR, DirectoryCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
    if (!dir) return std::nullopt;
    while (const dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (accept(name)) return name;
    }
    return std::nullopt;
}

// The directory part as it exists on disk: each component taken as written when it
// exists, otherwise the entry that equals it without regard to case.
std::optional<std::string> resolve_directory(const std::string& directory) {
    if (directory.empty() || is_directory(directory)) return directory;
    std::string resolved = directory.front() == '/' ? "/" : "";
    std::size_t start = resolved.size();
    while (start < directory.size()) {
        std::size_t end = directory.find('/', start);
        if (end == std::string::npos) end = directory.size();
        const std::string component = directory.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        std::string candidate = resolved + component;
        if (!is_directory(candidate)) {
            auto found = first_entry(resolved, [&](const std::string& entry) {
                return equal_ignoring_case(entry, component) && is_directory(resolved + entry);
            });
            if (!found) return std::nullopt;
            candidate = resolved + *found;
        }
        resolved = candidate + "/";
    }
    return resolved;
}

// Error numbers of a failed write, in the numbering of the load phase's reports.
constexpr int error_disk_full = 61;
constexpr int error_device_failure = 57;
constexpr int error_path_not_found = 76;
constexpr int error_access_refused = 75;

}  // namespace

ErrorStop output_error_stop(int code, std::string_view output) {
    const std::string location = "in " + std::string(output);
    switch (code) {
        case ENOSPC: case EDQUOT: return {error_disk_full, location};
        case ENOENT: case ENOTDIR: return {error_path_not_found, location};
        case EACCES: case EPERM: case EROFS: case EISDIR: return {error_access_refused, location};
        default: return {error_device_failure, location};
    }
}

bool name_matches(std::string_view pattern, std::string_view name) {
    const NameParts wanted = split_name(pattern);
    const NameParts entry = split_name(name);
    return part_matches(wanted.base, entry.base) && part_matches(wanted.extension, entry.extension);
}

bool holds_wildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string name_as_given(std::string_view tail) {
    const auto start = tail.find_first_not_of(' ');
    return std::string(start == std::string_view::npos ? std::string_view{} : tail.substr(start));
}

std::string file_name_from_tail(std::string_view tail) {
    std::string name = name_as_given(tail);
    const auto slash = name.rfind('/');
    const std::size_t last_part = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', last_part) == std::string::npos) name += ".txt";
    return name;
}

bool names_a_stream(const std::string& name) {
    struct stat info {};
    return !name.empty() && stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::optional<std::string> find_file(const std::string& name) {
    const auto slash = name.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);

    if (!holds_wildcard(name) && !pattern.empty() && counts_as_file(name)) return name;
    const auto resolved = resolve_directory(directory);
    if (!resolved) return std::nullopt;
    const auto found = first_entry(*resolved, [&](const std::string& entry) {
        return (pattern.empty() || name_matches(pattern, entry)) &&
               counts_as_file(*resolved + entry);
    });
    if (!found) return std::nullopt;
    return holds_wildcard(name) || pattern.empty() ? name : *resolved + *found;
}

std::string why_not_found(const std::string& name) {
    if (holds_wildcard(name)) return "keine Datei passt dazu";
    if (name.empty() || name.back() == '/') return "in diesem Ordner steht keine Datei";
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) {
        return errno == EACCES ? "kein Zugriff" : "keine solche Datei";
    }
    if (S_ISDIR(info.st_mode)) return "ist ein Ordner";
    return "ist keine gew\x94hnliche Datei";
}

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

void write_missing_name(const std::string& name, console::Console& console) {
    console.write_text("ctview: " + console::cp437_from_utf8(name) + ": " + why_not_found(name));
    console.end_line();
}

void write_error_report(const ErrorStop& stop, console::Console& console) {
    if (console.cursor_column() != 1) console.end_line();
    console.set_colours(7, 0);
    std::string report = "Error " + std::to_string(stop.number);
    if (!stop.location.empty()) report += " " + stop.location;
    console.write_text(report);
}

void run_exit_sequence(const SavedPalette& saved, console::Console& console) {
    console.set_colours(7, 0);
    console.clear_screen();
    restore_palette(saved, console);
}

std::optional<int> prepare_file(std::string_view tail, console::Console& console,
                                PreparedFile& file, int stream) {
    console.set_line_output(console::LineOutput::diagnostics);
    std::string path;
    if (stream != no_stream) {
        file.name = standard_input_name;
    } else if (const std::string given = name_as_given(tail); names_a_stream(given)) {
        file.name = path = given;
    } else {
        file.name = file_name_from_tail(tail);
        const auto found = find_file(file.name);
        if (!found) {
            write_usage_screen(console);
            write_missing_name(file.name, console);
            return exit_usage;
        }
        path = *found;
    }

    file.saved = save_palette(console);
    const auto stop = stream != no_stream
                          ? load_stream(stream, "standard input", file.lines, file.slots)
                          : load_file(path, file.lines, file.slots);
    if (stop) {
        write_error_report(*stop, console);
        return exit_error_stop;
    }
    file.overflow = assign_slots(file.lines, file.slots, console);
    return std::nullopt;
}

std::optional<std::string> unusable_terminal(const char* term) {
    const std::string_view name = term ? term : "";
    std::string why;
    if (name.empty()) {
        why = "ctview: TERM ist nicht gesetzt, also kann ctview keine Seiten zeigen.\n";
    } else if (name == "dumb") {
        why = "ctview: ein Terminal mit TERM=dumb kann keine Seiten zeigen.\n";
    } else {
        return std::nullopt;
    }
    return why + "Den Text ohne Farben zeigt \xAFNO_COLOR=1 ctview DATEI | cat\xAE.\n";
}

FilterText filter_text_for(const char* no_color) {
    return no_color && *no_color ? FilterText::plain : FilterText::coloured;
}

int run_viewer(std::string_view tail, console::Console& console, int stream) {
    PreparedFile file;
    if (const auto status = prepare_file(tail, console, file, stream)) return *status;

    console.set_line_output(console::LineOutput::terminal);
    report_overflow(file.overflow, console);
    run_viewing_loop(file.lines, file.slots, console, file.name);
    run_exit_sequence(file.saved, console);
    return exit_viewed;
}

int run_filter(std::string_view tail, console::Console& console, int output, int stream,
               FilterText text) {
    PreparedFile file;
    if (const auto status = prepare_file(tail, console, file, stream)) return *status;

    // Nobody is there to read the too-many-colours message or press its key; the surplus
    // definitions keep the colour in force all the same.
    const OutputResult written =
        text == FilterText::plain
            ? write_plain_rendition(file.lines, file.slots, output)
            : write_rendition(file.lines, file.slots, attribute_escapes(console), output);
    restore_palette(file.saved, console);
    if (written.end == OutputResult::End::failed) {
        write_error_report(output_error_stop(written.error, "standard output"), console);
        return exit_error_stop;
    }
    return exit_viewed;
}

}  // namespace viewer
