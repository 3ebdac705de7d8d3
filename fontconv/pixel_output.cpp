#include "fontconv/pixel_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fontconv/interrupt.h"

namespace fontconv {
namespace {

Failure output_failure(const std::string& name, int error_number) {
    const std::string which =
        name.empty() ? std::string("Standardausgabe") : "Ausgabedatei \"" + name + "\"";
    return Failure{which + ": " + std::strerror(error_number)};
}

// 0 on success, else the errno of the write that failed.
int write_all(int fd, const PixelArray& pixels) {
    std::size_t done = 0;
    while (done < pixels.size()) {
        const ssize_t n = ::write(fd, pixels.data() + done, pixels.size() - done);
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

std::optional<Failure> write_directly(const std::string& name, const PixelArray& pixels) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return output_failure(name, errno);
    }
    int error_number = write_all(fd, pixels);
    if (::close(fd) != 0 && error_number == 0) {
        error_number = errno;
    }
    return error_number == 0 ? std::nullopt : std::optional(output_failure(name, error_number));
}

// The permissions that a plain create would give: 0666 less the umask.
mode_t creation_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// 0 when the freshly made temporary file `fd` holds all the pixels, else the errno. No sync
// to disk: the rename that follows already makes the switch all or nothing for every other
// program, and a copy tool's worth of speed is what a converter's users expect.
int fill_temporary(int fd, const PixelArray& pixels) {
    int error_number = 0;
    if (::fchmod(fd, creation_mode()) != 0) {
        error_number = errno;
    } else {
        error_number = write_all(fd, pixels);
    }
    if (::close(fd) != 0 && error_number == 0) {
        error_number = errno;
    }
    return error_number;
}

// `name` is what the user typed, for the message; `target_name` the file to replace.
std::optional<Failure> replace_file(const std::string& name, const std::string& target_name,
                                    const PixelArray& pixels) {
    const std::filesystem::path target(target_name);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temp_path = (folder / ".fontconv-XXXXXX").string();

    const InterruptHold hold;
    const int fd = ::mkstemp(temp_path.data());
    if (fd < 0) {
        return output_failure(name, errno);
    }
    int error_number = fill_temporary(fd, pixels);
    if (error_number == 0 && hold.interrupt_pending()) {
        // The Ctrl-C ends the process as soon as the hold is released, after this cleanup.
        error_number = EINTR;
    }
    if (error_number == 0 && ::rename(temp_path.c_str(), target_name.c_str()) == 0) {
        return std::nullopt;
    }
    if (error_number == 0) {
        error_number = errno;
    }
    // The temporary file is ours and of no use now; there is nothing more to do if it stays.
    (void)::unlink(temp_path.c_str());
    return output_failure(name, error_number);
}

// A symbolic link keeps pointing at the font: the file it names is the one replaced.
std::string replacement_target(const std::string& name) {
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return name;
    }
    std::error_code error;
    const auto resolved = std::filesystem::canonical(name, error);
    return error ? name : resolved.string();
}

}  // namespace

std::optional<Failure> write_pixel_array(const std::string& name, const PixelArray& pixels,
                                         std::FILE* standard_output) {
    if (name.empty()) {
        return write_to_stream(standard_output, pixels);
    }
    struct stat existing {};
    if (::stat(name.c_str(), &existing) != 0) {
        return replace_file(name, name, pixels);
    }
    if (!S_ISREG(existing.st_mode)) {
        return write_directly(name, pixels);
    }
    // Replacing by rename would pass over a file that may not be written to; ask first.
    const int probe = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) {
        return output_failure(name, errno);
    }
    // Opened without writing, only to ask; its close has nothing to lose.
    (void)::close(probe);
    return replace_file(name, replacement_target(name), pixels);
}

}  // namespace fontconv
