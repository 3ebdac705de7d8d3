#include "viewer/output/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "console/write_all.h"
#include "viewer/output/signal_hold.h"

namespace viewer {

namespace {

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a chain of symbolic links ends at, so that the file they name is replaced and
// the links stay; a chain too long to follow ends where it was left.
std::string linked_name(std::string path) {
    constexpr int most_links = 40;
    for (int link = 0; link < most_links; ++link) {
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) break;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : folder_of(path) + "/" + target;
    }
    return path;
}

// Whether the name stands for something that is not a plain file: renaming over it would
// put a file where it was.
bool names_no_plain_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// 0 when a step succeeded, else the error code it left.
int step(bool succeeded) { return succeeded ? 0 : errno != 0 ? errno : EIO; }

// The content into the open descriptor, from where it stands.
int write_content(int fd, const FileContent& content) {
    errno = 0;
    return step(content([fd](std::string_view piece) { return console::write_all(fd, piece); }));
}

// Gives the new file the target's mode, and its owner where that is allowed; a file made
// anew gets the mode the umask leaves.
bool take_target_identity(int fd, const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    // Only root may hand a file to another owner: anyone else's file becomes their own.
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return false;
    return fchmod(fd, info.st_mode & 07777) == 0;
}

Result<Done> write_straight_into(const std::string& path, const FileContent& content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return output_error_stop(errno, path);
    int code = write_content(fd, content);
    if (close(fd) != 0 && code == 0) code = errno;
    if (code == 0) return Done{};
    return output_error_stop(code, path);
}

int write_at(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += written;
    }
    return 0;
}

// Room for `size` bytes, so that the writing cannot run out of it; the old bytes stay. Where
// the file system cannot reserve, the part past the old end is written as zeros, which
// takes that room as well.
int reserve_room(int fd, off_t old_size, off_t size) {
    if (size <= old_size) return 0;
    int result = 0;
    while ((result = fallocate(fd, 0, 0, size)) != 0 && errno == EINTR) {
    }
    if (result == 0) return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) return errno;
    constexpr std::array<char, 4096> zeros{};
    for (off_t at = old_size; at < size;) {
        const auto part = static_cast<std::size_t>(std::min<off_t>(size - at, zeros.size()));
        if (const int code = write_at(fd, {zeros.data(), part}, at)) return code;
        at += static_cast<off_t>(part);
    }
    return 0;
}

// The content overwrites the file itself, which keeps its inode, mode, owner and links.
Result<Done> write_in_place(const std::string& target, const std::string& path,
                            const FileContent& content) {
    std::string bytes;
    errno = 0;
    const bool whole = content([&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    if (!whole) return output_error_stop(errno != 0 ? errno : EIO, path);
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return output_error_stop(errno, path);
    struct stat found {};
    const auto size = static_cast<off_t>(bytes.size());
    int code = step(fstat(fd, &found) == 0);
    if (code == 0) {
        code = reserve_room(fd, found.st_size, size);
        // A reservation that failed part way may have lengthened the file.
        struct stat now {};
        if (code != 0 && fstat(fd, &now) == 0 && now.st_size > found.st_size) {
            [[maybe_unused]] const int cut = ftruncate(fd, found.st_size);
        }
    }
    if (code == 0) code = write_at(fd, bytes, 0);
    if (code == 0) code = step(ftruncate(fd, size) == 0);
    if (code == 0) code = step(fsync(fd) == 0);
    if (const int closed = step(close(fd) == 0); code == 0) code = closed;
    if (code == 0) return Done{};
    return output_error_stop(code, path);
}

// Where no new file may be made beside the target, but the target may be written.
bool may_write_in_place(int code, const std::string& target) {
    return (code == EACCES || code == EPERM) && access(target.c_str(), W_OK) == 0;
}

}  // namespace

Result<Done> write_whole_file(const std::string& path, const FileContent& content) {
    if (names_no_plain_file(path)) return write_straight_into(path, content);
    const std::string target = linked_name(path);
    const SignalHold hold;
    std::string temporary = folder_of(target) + "/.ctview-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (may_write_in_place(code, target)) return write_in_place(target, path, content);
        return output_error_stop(code, path);
    }
    int code = write_content(fd, content);
    if (code == 0) code = step(take_target_identity(fd, target));
    if (code == 0) code = step(fsync(fd) == 0);
    if (const int closed = step(close(fd) == 0); code == 0) code = closed;
    if (code == 0) code = step(rename(temporary.c_str(), target.c_str()) == 0);
    if (code == 0) return Done{};
    unlink(temporary.c_str());
    return output_error_stop(code, path);
}

}  // namespace viewer
