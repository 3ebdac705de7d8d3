#include "viewer/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads start in pieces of this size when the file's size is not known in advance.
constexpr std::size_t read_piece = std::size_t{1} << 20;

std::string location_of(const std::string& name) { return "in " + name; }

std::size_t find_byte(std::string_view text, std::size_t from, char byte) {
    if (from >= text.size()) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + from, static_cast<unsigned char>(byte),
                                  text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

// An upper bound for the number of lines, so the line index is allocated once.
std::size_t count_line_ends(std::string_view data) {
    std::size_t count = 0;
    for (std::size_t at = find_byte(data, 0, carriage_return); at != std::string_view::npos;
         at = find_byte(data, at + 1, carriage_return)) {
        ++count;
    }
    return count;
}

void reserve_attribute(int attribute, SlotTable& slots) {
    if (attribute >= 1 && attribute <= slot_count) slots.entry(attribute) = reserved_mark;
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

// All bytes of the open file `fd`, in large reads; an error code when a read fails.
int read_all(int fd, LineArena& data) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    // One byte beyond the size the file claims lets the end be seen without a regrowth.
    data = LineArena(S_ISREG(info.st_mode) && info.st_size > 0
                         ? static_cast<std::size_t>(info.st_size) + 1
                         : read_piece);
    std::size_t filled = 0;
    for (;;) {
        if (filled == data.capacity()) data.grow(data.capacity() * 2);
        const ssize_t got = read(fd, data.data() + filled, data.capacity() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
        data.set_size(filled);
    }
    return 0;
}

// Cuts the bytes into lines, in place, and reserves the attributes of their codes.
std::optional<ErrorStop> load_lines(LineArena data, const std::string& name, LineStore& lines,
                                    SlotTable& slots) {
    const auto data_end = find_byte(data.view(), 0, end_of_data);
    if (data_end != std::string_view::npos) data.set_size(data_end);
    const std::size_t line_ends = count_line_ends(data.view());

    lines = LineStore(std::move(data));
    lines.reserve(line_ends + 1);
    const std::string_view all = lines.arena();
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t cr = find_byte(all, start, carriage_return);
        const std::size_t end = cr == std::string_view::npos ? all.size() : cr;
        const std::size_t length = end - start;
        if (length > longest_line) {
            return ErrorStop{error_long_line, location_of(name) + ", line " +
                                                  std::to_string(lines.count() + 1)};
        }
        lines.add_line(start, length);
        reserve_attributes_of(all.substr(start, length), slots);
        start = end + 1;
        if (start < all.size() && all[start] == line_feed) ++start;
    }
    return std::nullopt;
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
        return load_lines(std::move(arena), name, lines, slots);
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
        LineArena data;
        if (const int code = read_all(file.fd, data)) return system_error(code, path);
        return load_lines(std::move(data), path, lines, slots);
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_of(path)};
    }
}

}  // namespace viewer
