#include "viewer/site_mode.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include <unistd.h>

#include "charset/glyph_table.h"
#include "console/cp437_text.h"
#include "console/progress_line.h"
#include "viewer/command_line.h"
#include "viewer/every_page.h"
#include "viewer/export_modes.h"
#include "viewer/file/file_search.h"
#include "viewer/output/signal_hold.h"
#include "viewer/output/whole_file.h"
#include "viewer/parallel/parallel_pieces.h"
#include "viewer/render/html_rendition.h"
#include "viewer/render/png_file.h"
#include "viewer/render/site_index.h"
#include "viewer/render/web_font.h"
#include "viewer/startup.h"

namespace viewer {

namespace {

// One file of the site: where it was found, the names it gets there, and how it went.
struct SiteFile {
    std::string name;                  // as named
    std::optional<std::string> found;  // the path the existence check found
    std::string base;
    SiteEntry entry;
};

std::string last_part(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The same file under two names is one file.
std::string identity_of(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The files in order, each once, with names in the site that no two share.
std::vector<SiteFile> site_files(const std::vector<std::string>& words) {
    std::vector<SiteFile> files;
    std::set<std::string> seen;
    std::set<std::string> bases;
    for (const std::string& name : site_names(words)) {
        SiteFile file{name, find_file(file_name_from_tail(name)), {}, {}};
        if (file.found && !seen.insert(identity_of(*file.found)).second) continue;
        if (!file.found && !seen.insert(name).second) continue;
        const std::string base = site_base(file.found.value_or(file_name_from_tail(name)));
        file.base = base;
        for (int n = 2; !bases.insert(file.base).second; ++n) file.base = base + "-" + std::to_string(n);
        file.entry.name = console::cp437_from_utf8(last_part(file.found.value_or(name)));
        files.push_back(std::move(file));
    }
    return files;
}

// The one line of a complaint that says what went wrong: the last.
std::string report_line(const Complaint& complaint) {
    return complaint.lines.empty() ? std::string() : complaint.lines.back().text;
}

// What every file of the site is written with.
struct SiteTools {
    const SiteRequest& request;
    std::string web_font;                // empty for the browser's monospace font
    std::optional<ConsoleFont> font;     // the images'
};

std::string in_folder(const SiteRequest& request, const std::string& name) {
    return request.folder + "/" + name;
}

Result<Done> write_page(const PreparedFile& file, SiteFile& site_file, const SiteTools& tools) {
    const std::string name = site_file.base + ".html";
    site_file.entry.page = name;
    return write_whole_file(in_folder(tools.request, name), [&](const FileSink& sink) {
        return render_html(last_part(*site_file.found), file.lines, file.slots, file.palette,
                           charset::cp437_glyphs(), sink, tools.web_font);
    });
}

Result<Done> write_images(const PreparedFile& file, SiteFile& site_file, const SiteTools& tools) {
    const std::string name = site_file.base + ".png";
    const SiteRequest& request = tools.request;
    if (request.every_page) {
        site_file.entry.thumbnail = page_image_name(name, 1, page_count(file.lines.count()));
        // The files are converted side by side already: one thread each.
        return write_every_page(file.lines, file.slots, file.palette, *tools.font,
                                in_folder(request, name), 1);
    }
    site_file.entry.thumbnail = name;
    return write_png_file(
        page_image(file.lines, file.slots, file.palette, request.page, *tools.font),
        in_folder(request, name));
}

void convert(SiteFile& site_file, const SiteTools& tools) {
    const auto prepared = prepare_file(site_file.name);
    if (!prepared) {
        site_file.entry.failure = report_line(prepared.failure());
        return;
    }
    site_file.entry.lines = prepared->lines.count();
    site_file.entry.colours = prepared->lines.definitions().size();
    Result<Done> written;
    if (tools.request.html) written = write_page(*prepared, site_file, tools);
    if (written && tools.request.images) written = write_images(*prepared, site_file, tools);
    if (!written) site_file.entry.failure = report_line(error_report(written.failure()));
}

// The progress line: files done of how many, and the end of the name at hand, short
// enough for any terminal's line.
std::string progress_text(std::size_t done, std::size_t count, const std::string& name) {
    constexpr std::size_t longest_name = 50;
    std::string shown = name;
    if (shown.size() > longest_name) {
        std::size_t from = shown.size() - longest_name;
        while (from < shown.size() && (static_cast<unsigned char>(shown[from]) & 0xC0) == 0x80) ++from;
        shown = "..." + shown.substr(from);
    }
    return std::to_string(done) + "/" + std::to_string(count) + " " + shown;
}

Result<SiteTools> site_tools(const SiteRequest& request, console::Console& diagnostics) {
    SiteTools tools{request, {}, {}};
    if (request.images || request.vga || request.font) {
        Result<ConsoleFont> font = chosen_font(request.font, request.code_page, diagnostics);
        if (!font) return font.failure();
        if (request.html && (request.vga || request.font)) tools.web_font = truetype_font(*font);
        if (request.images) tools.font = *font;
    }
    return tools;
}

Result<Done> make_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return output_error_stop(error.value(), folder);
    return Done{};
}

Result<Done> write_index(const std::vector<SiteFile>& files, const SiteRequest& request) {
    std::vector<SiteEntry> entries;
    for (const SiteFile& file : files) entries.push_back(file.entry);
    const std::string page = site_index(entries);
    return write_whole_file(in_folder(request, "index.html"),
                            [&](const FileSink& sink) { return sink(page); });
}

}  // namespace

std::vector<std::string> site_names(const std::vector<std::string>& words) {
    const std::string tail = command_tail(words);
    if (auto files = files_named_one_by_one(tail, words)) return *std::move(files);
    // Where some word names no file, each still stands for itself, so that the site holds
    // the others and reports that one; only a tail that names a file as a whole is one.
    if (words.size() < 2 || find_file(file_name_from_tail(tail))) return {tail};
    return words;
}

std::string site_base(const std::string& found) {
    std::string base = last_part(found);
    const auto dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return base;
    for (std::size_t i = dot + 1; i < base.size(); ++i) {
        if (base[i] >= 'A' && base[i] <= 'Z') base[i] = static_cast<char>(base[i] - 'A' + 'a');
    }
    return base;
}

Result<Done, Complaint> run_site(const std::vector<std::string>& words,
                                 console::Console& diagnostics, const SiteRequest& request,
                                 bool progress) {
    const Result<SiteTools> tools = site_tools(request, diagnostics);
    if (!tools) return error_report(tools.failure());
    if (const Result<Done> made = make_folder(request.folder); !made) {
        return error_report(made.failure());
    }
    std::vector<SiteFile> files = site_files(words);
    console::ProgressLine line(progress ? STDERR_FILENO : -1);
    std::mutex counting;
    std::size_t done = 0;
    {
        // Held in the thread that starts the others: a signal waits until each file at
        // hand is whole, and then no further file is begun.
        const SignalHold hold;
        run_shared(files.size(), usable_cores(), [&](std::size_t i) {
            if (SignalHold::ending_signal_waits()) return;
            convert(files[i], *tools);
            const std::lock_guard lock(counting);
            line.show(progress_text(++done, files.size(), files[i].name));
        });
        line.clear();
        if (request.html && !SignalHold::ending_signal_waits()) {
            if (const Result<Done> indexed = write_index(files, request); !indexed) {
                return error_report(indexed.failure());
            }
        }
    }
    Complaint failures{{}, false, exit_error_stop};
    for (const SiteFile& file : files) {
        if (file.entry.failure) failures.lines.push_back({*file.entry.failure});
    }
    if (failures.lines.empty()) return Done{};
    return failures;
}

}  // namespace viewer
