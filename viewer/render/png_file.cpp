#include "viewer/render/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "viewer/file/stream_names.h"

namespace viewer {

namespace {

// libpng reports a failure by a long jump back into write_image; nothing it passes over
// may need its destructor run, hence the plain C below.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

// Writes the image to the open stream; false when libpng failed (errno may tell why).
bool write_image(const ScreenImage& image, std::FILE* file, png_bytep* rows) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a chain of symbolic links ends at, so that the image replaces the file they
// name and the links stay; a chain too long to follow ends where it was left.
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

// Whether the name stands for something that is not a plain file (a terminal, a pipe, a
// device, /dev/stdout): renaming over it would put a file where it was, so the image
// goes straight into it, and a failure cannot leave it as it was.
bool names_no_plain_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Gives the new file the target's mode, and its owner where that is allowed; a file made
// anew gets the mode the umask leaves.
bool take_target_identity(int fd, const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    // Only root may hand a file to another owner: anyone else's image becomes their own.
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return false;
    return fchmod(fd, info.st_mode & 07777) == 0;
}

// The error code of the first step that failed; 0 while every one succeeded.
struct FirstFailure {
    int code = 0;

    void note(bool succeeded) {
        if (!succeeded && code == 0) code = errno != 0 ? errno : EIO;
    }
};

// The rows of the image as libpng takes them.
std::vector<png_bytep> image_rows(const ScreenImage& image) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(image.rgb.data() +
                                        y * static_cast<std::size_t>(image.width) * 3);
    }
    return rows;
}

// Writes the image to `fd` and closes it; the error code of the first failure, or 0.
// `settled` also has the new file take the target's mode and owner and reach the disk.
int write_and_close(const ScreenImage& image, int fd, const std::string& target, bool settled) {
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int code = errno;
        close(fd);
        return code;
    }
    std::vector<png_bytep> rows = image_rows(image);
    FirstFailure failure;
    errno = 0;
    failure.note(write_image(image, file, rows.data()));
    failure.note(std::fflush(file) == 0);
    if (settled) {
        failure.note(take_target_identity(fd, target));
        failure.note(fsync(fd) == 0);
    }
    failure.note(std::fclose(file) == 0);
    return failure.code;
}

}  // namespace

std::optional<ErrorStop> write_png_file(const ScreenImage& image, const std::string& path) {
    if (path == stream_word) {
        // A copy of the descriptor, so that closing the stream leaves standard output open.
        const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        const int code = fd < 0 ? errno : write_and_close(image, fd, path, false);
        if (code == 0) return std::nullopt;
        return output_error_stop(code, standard_output_name);
    }
    if (names_no_plain_file(path)) {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return output_error_stop(errno, path);
        const int code = write_and_close(image, fd, path, false);
        if (code == 0) return std::nullopt;
        return output_error_stop(code, path);
    }
    const std::string target = linked_name(path);
    std::string temporary = folder_of(target) + "/.ctview-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return output_error_stop(errno, path);
    int code = write_and_close(image, fd, target, true);
    if (code == 0 && rename(temporary.c_str(), target.c_str()) != 0) code = errno;
    if (code == 0) return std::nullopt;
    unlink(temporary.c_str());
    return output_error_stop(code, path);
}

}  // namespace viewer
