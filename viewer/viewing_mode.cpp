#include "viewer/viewing_mode.h"

#include <memory>
#include <utility>
#include <vector>

#include "viewer/errors/complaint.h"
#include "viewer/file/file_search.h"
#include "viewer/viewing_loop.h"

namespace viewer {

namespace {

// The files a command line names one by one, each loaded when it is first shown.
class NamedFiles : public FileShelf {
public:
    NamedFiles(const std::vector<std::string>& words, const SavedPalette& saved)
        : saved_(saved) {
        for (const std::string& word : words) entries_.push_back({word, nullptr, false});
    }

    std::size_t count() const override { return entries_.size(); }
    Result<FileView, std::string> show(std::size_t index, console::Console& console) override {
        auto shown = open(index, console);
        if (!shown) return complaint_text(error_report(shown.failure()));
        return *shown;
    }

    Result<FileView> open(std::size_t index, console::Console& console);
    bool any_failed() const { return any_failed_; }

private:
    struct Entry {
        std::string word;  // as the command line gave it
        std::unique_ptr<PreparedFile> file;  // once loaded
        bool overflow_told = false;
    };
    Result<Done> load(Entry& entry);
    void tell_overflow(console::Console& console);

    const SavedPalette& saved_;
    std::vector<Entry> entries_;
    bool pages_shown_ = false;  // the first file is shown: the console shows pages now
    bool any_failed_ = false;
};

// The file is looked for again: it may have gone since the command line was read.
Result<Done> NamedFiles::load(Entry& entry) {
    auto file = std::make_unique<PreparedFile>();
    file->name = file_name_from_tail(entry.word);
    const auto found = find_file(file->name);
    if (!found) return ErrorStop{error_file_not_found, location_in(file->name)};
    if (auto loaded = load_found_file(*found, *file); !loaded) return loaded.failure();
    entry.file = std::move(file);
    return Done{};
}

Result<FileView> NamedFiles::open(std::size_t index, console::Console& console) {
    Entry& entry = entries_[index];
    if (!entry.file) {
        if (auto loaded = load(entry); !loaded) {
            any_failed_ = true;
            return loaded.failure();
        }
    }
    // Each file programs its own colours over the palette found, not over another file's.
    restore_palette(saved_, console);
    program_palette(entry.file->palette, console);
    if (entry.file->overflow && !entry.overflow_told) {
        entry.overflow_told = true;
        tell_overflow(console);
    }
    pages_shown_ = true;
    return FileView{&entry.file->lines, &entry.file->slots, entry.file->name};
}

// Before the pages, the message stands below what the screen showed, as for one file; once
// pages show, on a screen of its own, which the file's first page then clears.
void NamedFiles::tell_overflow(console::Console& console) {
    if (pages_shown_) {
        console.set_colours(15, 0);
        console.clear_screen();
    } else {
        console.set_line_output(console::LineOutput::terminal);
    }
    report_overflow(true, console);
}

}  // namespace

void run_exit_sequence(const SavedPalette& saved, console::Console& console) {
    console.set_colours(7, 0);
    console.clear_screen();
    restore_palette(saved, console);
}

Result<Done, Complaint> run_viewer(std::string_view tail, console::Console& console, int stream,
                                   const ByteGlyphs& glyphs) {
    const auto prepared = prepare_file(tail, stream);
    if (!prepared) return prepared.failure();
    const PreparedFile& file = *prepared;

    // The palette found is saved before the file's is programmed, to be put back at the end.
    const SavedPalette saved = save_palette(console);
    program_palette(file.palette, console);
    console.set_line_output(console::LineOutput::terminal);
    report_overflow(file.overflow, console);
    run_viewing_loop(file.lines, file.slots, console, file.name, glyphs);
    run_exit_sequence(saved, console);
    return Done{};
}

Result<Done, Complaint> run_viewer_on_files(const std::vector<std::string>& words,
                                            console::Console& console, const ByteGlyphs& glyphs) {
    const SavedPalette saved = save_palette(console);
    NamedFiles files(words, saved);
    // Already told: the reports of files that could not be shown.
    const Complaint told{{}, false, exit_error_stop};
    // A file that cannot be shown before the pages start is reported on a line of its own,
    // and the next one is tried.
    for (std::size_t first = 0; first < files.count(); ++first) {
        console.set_line_output(console::LineOutput::diagnostics);
        auto shown = files.open(first, console);
        if (!shown) {
            write_complaint(error_report(shown.failure()), console);
            continue;
        }
        run_viewing_loop(files, first, *shown, console, glyphs);
        run_exit_sequence(saved, console);
        if (files.any_failed()) return told;
        return Done{};
    }
    return told;
}

}  // namespace viewer
