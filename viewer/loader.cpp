#include "viewer/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace viewer {

namespace {

constexpr char carriage_return = '\x0D';
constexpr char line_feed = '\x0A';
constexpr char end_of_data = '\x1A';

// Error numbers of the load phase.
constexpr int error_long_line = 15;
constexpr int error_out_of_memory = 7;
constexpr int error_wildcard_name = 64;
constexpr int error_file_not_found = 53;
constexpr int error_path_not_found = 76;
constexpr int error_access_refused = 75;
constexpr int error_locked = 70;
constexpr int error_too_many_files = 67;
constexpr int error_drive_not_ready = 71;
constexpr int error_unreadable_medium = 72;
constexpr int error_device_failure = 57;

// The file is read in pieces of this size, and each piece is cut into lines while its bytes
// are still in the processor's cache: one pass over the data instead of one per search.
constexpr std::size_t read_piece = std::size_t{256} << 10;
constexpr std::size_t shortest_typical_line = 32;

std::string location_of(const std::string& name) { return "in " + name; }

std::size_t find_byte(std::string_view text, std::size_t from, char byte) {
    if (from >= text.size()) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + from, static_cast<unsigned char>(byte),
                                  text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

// The next position of one marker byte, found by one search over the whole data instead of
// one per line: marker bytes are rare, lines are many.
class MarkerCursor {
public:
    MarkerCursor(std::string_view data, std::size_t from, char marker)
        : data_(data), marker_(marker), next_(find_byte(data, from, marker)) {}

    // Whether the marker stands before `end`, at or after the start of the current line.
    bool before(std::size_t end) const { return next_ < end; }
    // Moves on to the first marker at or after `start`, the start of the next line.
    void pass(std::size_t start) {
        if (next_ < start) next_ = find_byte(data_, start, marker_);
    }

private:
    std::string_view data_;
    char marker_;
    std::size_t next_;  // npos, larger than any position, when none is left
};

void reserve_attribute(int attribute, SlotTable& slots) {
    if (attribute < 1 || attribute > slot_count) return;
    // Through a temporary: assigned straight from the view, GCC 12 warns of an overlap.
    slots.entry(attribute) = std::string(reserved_mark);
}

// Every 0xA1 opens an attribute code here, also one inside a colour definition, which
// this scan does not know; the code's digit is consumed with it.
void reserve_attributes_of(std::string_view line, SlotTable& slots) {
    for (std::size_t at = find_byte(line, 0, attribute_marker); at != std::string_view::npos;
         at = find_byte(line, at + 2, attribute_marker)) {
        const char* digit = at + 1 < line.size() ? line.data() + at + 1 : nullptr;
        reserve_attribute(attribute_digit_value(digit), slots);
    }
}

bool directory_exists(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    struct stat info {};
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The error number of a failed open or read, from the system's error code.
int error_number_of(int code, const std::string& path) {
    switch (code) {
        case ENOENT: return directory_exists(path) ? error_file_not_found : error_path_not_found;
        case ENOTDIR: return error_path_not_found;
        case EACCES: case EPERM: case EISDIR: return error_access_refused;
        case EAGAIN: return error_locked;
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK: return error_locked;
#endif
        case EMFILE: case ENFILE: return error_too_many_files;
        case ENOMEM: return error_out_of_memory;
        case EIO: return error_unreadable_medium;
        case ENXIO: case ENODEV: return error_drive_not_ready;
#ifdef ENOMEDIUM
        case ENOMEDIUM: return error_drive_not_ready;
#endif
        default: return error_device_failure;
    }
}

ErrorStop system_error(int code, const std::string& path) {
    return ErrorStop{error_number_of(code, path), location_of(path)};
}

struct FileCloser {
    int fd = -1;
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
};

// Cuts the store's bytes into lines as they arrive, and reserves the attributes of their
// codes. A line is cut once its line end has arrived, or the data has ended.
class LineCutter {
public:
    explicit LineCutter(const std::string& name) : name_(name) {}

    // Cuts every whole line of the bytes so far; with `ended`, the last one as well.
    std::optional<ErrorStop> cut(LineStore& lines, SlotTable& slots, bool ended) {
        const std::string_view all = lines.arena();
        MarkerCursor attribute(all, start_, attribute_marker);
        MarkerCursor definition(all, start_, definition_marker);
        while (start_ < all.size()) {
            const std::size_t cr = find_byte(all, start_, carriage_return);
            // A line feed after the last byte so far may still come and belong to it.
            const bool whole = cr != std::string_view::npos && (cr + 1 < all.size() || ended);
            if (!whole && !ended) {
                if (all.size() - start_ > longest_line) return long_line_stop(lines);
                return std::nullopt;
            }
            const std::size_t end = cr == std::string_view::npos ? all.size() : cr;
            if (end - start_ > longest_line) return long_line_stop(lines);
            const bool coded = attribute.before(end);
            lines.add_line(start_, end - start_, {coded, definition.before(end)});
            if (coded) reserve_attributes_of(all.substr(start_, end - start_), slots);
            start_ = end + 1;
            if (start_ < all.size() && all[start_] == line_feed) ++start_;
            attribute.pass(start_);
            definition.pass(start_);
        }
        return std::nullopt;
    }

private:
    ErrorStop long_line_stop(const LineStore& lines) const {
        return ErrorStop{error_long_line,
                         location_of(name_) + ", line " + std::to_string(lines.count() + 1)};
    }

    const std::string& name_;
    std::size_t start_ = 0;  // where the next line begins
};

// The data ends at the first 0x1A: true when `bytes` hold one, which is then the new end.
bool cut_at_end_of_data(LineArena& bytes, std::size_t from) {
    const std::size_t end = find_byte(bytes.view(), from, end_of_data);
    if (end == std::string_view::npos) return false;
    bytes.set_size(end);
    return true;
}

// Reads the open file `fd` into the store piece by piece, cutting lines as they come.
std::optional<ErrorStop> read_lines(int fd, const std::string& path, LineStore& lines,
                                    SlotTable& slots) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return system_error(errno, path);
    if (S_ISDIR(info.st_mode)) return system_error(EISDIR, path);
    // One byte beyond the size the file claims lets the end be seen without a regrowth.
    lines = LineStore(LineArena(S_ISREG(info.st_mode) && info.st_size > 0
                                    ? static_cast<std::size_t>(info.st_size) + 1
                                    : read_piece));
    // Room for the index, judged from the size; only the part that is used is ever touched.
    lines.reserve(lines.bytes().capacity() / shortest_typical_line + 1);
    LineArena& bytes = lines.bytes();
    LineCutter cutter(path);
    for (;;) {
        if (bytes.size() == bytes.capacity()) bytes.grow(bytes.capacity() * 2);
        const std::size_t filled = bytes.size();
        const ssize_t got =
            read(fd, bytes.data() + filled, std::min(read_piece, bytes.capacity() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_error(errno, path);
        bytes.set_size(filled + static_cast<std::size_t>(got));
        const bool ended = got == 0 || cut_at_end_of_data(bytes, filled);
        if (auto stop = cutter.cut(lines, slots, ended)) return stop;
        if (ended) return std::nullopt;
    }
}

}  // namespace

int attribute_digit_value(const char* digit) {
    if (!digit) return 0;
    const char c = *digit;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::optional<ErrorStop> load_bytes(std::string data, const std::string& name, LineStore& lines,
                                    SlotTable& slots) {
    try {
        LineArena arena(data.size());
        if (!data.empty()) std::memcpy(arena.data(), data.data(), data.size());
        arena.set_size(data.size());
        cut_at_end_of_data(arena, 0);
        lines = LineStore(std::move(arena));
        return LineCutter(name).cut(lines, slots, true);
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_of(name)};
    }
}

std::optional<ErrorStop> load_file(const std::string& path, LineStore& lines, SlotTable& slots) {
    if (path.find_first_of("*?") != std::string::npos) {
        return ErrorStop{error_wildcard_name, location_of(path)};
    }
    try {
        FileCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
        if (file.fd < 0) return system_error(errno, path);
        return read_lines(file.fd, path, lines, slots);
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_of(path)};
    }
}

}  // namespace viewer
