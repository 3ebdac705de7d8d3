#include "viewer/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "viewer/startup.h"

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

// The mode a file made anew gets, or the target's own where it exists already.
mode_t mode_for(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The error code of the first step that failed; 0 while every one succeeded.
struct FirstFailure {
    int code = 0;

    void note(bool succeeded) {
        if (!succeeded && code == 0) code = errno != 0 ? errno : EIO;
    }
};

}  // namespace

std::optional<ErrorStop> write_png_file(const ScreenImage& image, const std::string& path) {
    std::string temporary = folder_of(path) + "/.ctview-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return output_error_stop(errno, path);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int code = errno;
        close(fd);
        unlink(temporary.c_str());
        return output_error_stop(code, path);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(image.rgb.data() +
                                        y * static_cast<std::size_t>(image.width) * 3);
    }
    FirstFailure failure;
    errno = 0;
    failure.note(write_image(image, file, rows.data()));
    failure.note(std::fflush(file) == 0);
    failure.note(fchmod(fd, mode_for(path)) == 0);
    failure.note(fsync(fd) == 0);
    failure.note(std::fclose(file) == 0);
    if (failure.code == 0) failure.note(rename(temporary.c_str(), path.c_str()) == 0);
    if (failure.code == 0) return std::nullopt;
    unlink(temporary.c_str());
    return output_error_stop(failure.code, path);
}

}  // namespace viewer
