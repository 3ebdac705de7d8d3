#include "fontconv/pixel_output.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fontconv/interrupt.h"

namespace fontconv {
namespace {

Failure output_failure(const std::string& name, int error_number) {
    return file_failure_errno(Role::output, name, error_number);
}

// 0 on success, else the errno of the write that failed. With an `offset`, the bytes go there
// whatever the file's offset; pipes and devices, which have none, take them from where they are.
int write_all(int fd, std::span<const std::uint8_t> bytes, std::optional<off_t> offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint8_t* from = bytes.data() + done;
        const std::size_t left = bytes.size() - done;
        const ssize_t n = offset ? ::pwrite(fd, from, left, *offset + static_cast<off_t>(done))
                                 : ::write(fd, from, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::optional<Failure> write_to_stream(std::FILE* out, const PixelArray& pixels) {
    errno = 0;
    const std::size_t put = std::fwrite(pixels.data(), 1, pixels.size(), out);
    if (put != pixels.size() || std::fflush(out) != 0) {
        return output_failure("", errno != 0 ? errno : EIO);
    }
    return std::nullopt;
}

// The file size limit is not asked by every file system when room is reserved, and would
// otherwise cut the write short with the old content half overwritten.
int check_size_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < pixel_array_size) {
        return EFBIG;
    }
    return 0;
}

// What the file system itself reserves: 0, or the errno, EOPNOTSUPP where it has no way to.
// On Linux the size stays as it was, so that the file grows only as the array is written:
// a program killed after the reservation leaves an existing output as it was and a new one
// empty, not lengthened by zeros.
int allocate(int fd) {
    const auto size = static_cast<off_t>(pixel_array_size);
#ifdef __linux__
    // Not posix_fallocate: where the file system cannot reserve, the C library's stand-in
    // reads the file back, which a file open for writing only refuses.
    int result = 0;
    while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size)) != 0 && errno == EINTR) {
    }
    return result == 0 ? 0 : errno;
#else
    int result = 0;
    while ((result = ::posix_fallocate(fd, 0, size)) == EINTR) {
    }
    return result;
#endif
}

// Where nothing can be reserved, the part of the array past the old end is written as zeros
// first: that takes its room as well, without touching a byte of the old content, whose own
// blocks the array then overwrites.
int extend_with_zeros(int fd, off_t old_size) {
    constexpr std::array<std::uint8_t, 4096> zeros{};
    for (off_t at = old_size; at < static_cast<off_t>(pixel_array_size);) {
        const auto part = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(pixel_array_size) - at, zeros.size()));
        if (const int error_number = write_all(fd, std::span(zeros).first(part), at)) {
            return error_number;
        }
        at += static_cast<off_t>(part);
    }
    return 0;
}

// 0 when the whole array will fit, else the errno. The file keeps its old bytes; it grows
// (with zero bytes past its old end) only where the file system cannot reserve.
int reserve_room(int fd, off_t old_size) {
    if (const int error_number = check_size_limit()) {
        return error_number;
    }
    const int result = allocate(fd);
    if (result == EOPNOTSUPP || result == ENOSYS || result == EINVAL) {
        return extend_with_zeros(fd, old_size);
    }
    return result;
}

// A reservation that failed part way may have lengthened the file. Only then is it cut
// back, as a truncation stamps the file's time even when the size stays.
void restore_size(int fd, off_t old_size) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size != old_size) {
        // The failure of the reservation is what gets reported; a cut that fails as well
        // only leaves zero bytes past the old end.
        [[maybe_unused]] const int cut = ::ftruncate(fd, old_size);
    }
}

// 0, or the errno of the first step that failed; `fd` is closed either way.
int fill_regular_file(int fd, const PixelArray& pixels, off_t old_size) {
    int error_number = reserve_room(fd, old_size);
    if (error_number != 0) {
        restore_size(fd, old_size);
    } else if ((error_number = write_all(fd, pixels, off_t{0})) == 0 &&
               ::ftruncate(fd, static_cast<off_t>(pixel_array_size)) != 0) {
        error_number = errno;
    }
    if (::close(fd) != 0 && error_number == 0) {
        error_number = errno;
    }
    return error_number;
}

std::optional<Failure> write_existing(const std::string& name, int fd,
                                      const PixelArray& pixels) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error_number = errno;
        (void)::close(fd);
        return output_failure(name, error_number);
    }
    if (::isatty(fd)) {
        (void)::close(fd);
        return file_failure(Role::output, name, terminal_cause);
    }
    int error_number = 0;
    if (S_ISREG(info.st_mode)) {
        const SignalHold hold;
        error_number = fill_regular_file(fd, pixels, info.st_size);
    } else {
        // A pipe may block on its reader for as long as it likes: no hold around it.
        error_number = write_all(fd, pixels, std::nullopt);
        if (::close(fd) != 0 && error_number == 0) {
            error_number = errno;
        }
    }
    return error_number == 0 ? std::nullopt : std::optional(output_failure(name, error_number));
}

// A file this run made, to be removed again if it cannot be completed: by the path it
// really has (`name` may be a link to it) and only while that path still leads to it.
struct MadeFile {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

MadeFile made_file(const std::string& name, int fd) {
    MadeFile made;
    struct stat info {};
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (resolved != nullptr && ::fstat(fd, &info) == 0) {
        made = {resolved, info.st_dev, info.st_ino};
    }
    std::free(resolved);
    return made;
}

void remove_made(const MadeFile& made) {
    struct stat info {};
    if (!made.path.empty() && ::lstat(made.path.c_str(), &info) == 0 &&
        info.st_dev == made.device && info.st_ino == made.inode) {
        // Nothing more can be done when it cannot be removed; the failure is reported anyway.
        (void)::unlink(made.path.c_str());
    }
}

// Creates the file; a dangling symbolic link makes its target, as open(2) does. O_NONBLOCK
// keeps a FIFO that appears at the name meanwhile from holding the signals back forever.
int create_output(const std::string& name) {
    constexpr int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    const int fd = ::open(name.c_str(), flags | O_EXCL, 0666);
    struct stat link {};
    if (fd >= 0 || errno != EEXIST || ::lstat(name.c_str(), &link) != 0 ||
        !S_ISLNK(link.st_mode)) {
        return fd;
    }
    return ::open(name.c_str(), flags, 0666);
}

std::optional<Failure> write_new(const std::string& name, const PixelArray& pixels) {
    // From its making on, the file is complete or gone whatever signal comes.
    const SignalHold hold;
    const int fd = create_output(name);
    if (fd < 0) {
        return output_failure(name, errno);
    }
    const MadeFile made = made_file(name, fd);
    const int error_number = fill_regular_file(fd, pixels, 0);
    if (error_number == 0) {
        return std::nullopt;
    }
    remove_made(made);
    return output_failure(name, error_number);
}

}  // namespace

std::optional<Failure> write_pixel_array(const std::string& name, const PixelArray& pixels,
                                         std::FILE* standard_output) {
    if (name.empty()) {
        return write_to_stream(standard_output, pixels);
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        return write_existing(name, fd, pixels);
    }
    if (errno != ENOENT) {
        return output_failure(name, errno);
    }
    return write_new(name, pixels);
}

}  // namespace fontconv
