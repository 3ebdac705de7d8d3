#include "viewer/render/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <vector>

#include "console/write_all.h"
#include "viewer/file/stream_names.h"
#include "viewer/output/whole_file.h"

namespace viewer {

namespace {

// libpng reports a failure by a long jump back into encode_image; nothing it passes over
// may need its destructor run, hence the plain C below.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

// Hands libpng's bytes on to the sink; a sink that fails ends the encoding.
void png_wrote(png_structp png, png_bytep data, png_size_t length) {
    const auto* sink = static_cast<const FileSink*>(png_get_io_ptr(png));
    const bool written = (*sink)({reinterpret_cast<const char*>(data), length});
    if (!written) png_failed(png, nullptr);
}
void png_flushed(png_structp) {}

// The rows of the image as libpng takes them.
std::vector<png_bytep> image_rows(const ScreenImage& image) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(image.rgb.data() +
                                        y * static_cast<std::size_t>(image.width) * 3);
    }
    return rows;
}

// The image as PNG bytes into `sink`; false when libpng or the sink failed.
bool encode_image(const ScreenImage& image, png_bytep* rows, const FileSink& sink) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, const_cast<FileSink*>(&sink), png_wrote, png_flushed);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Result<Done> write_png_file(const ScreenImage& image, const std::string& path) {
    std::vector<png_bytep> rows = image_rows(image);
    const FileContent content = [&](const FileSink& sink) {
        return encode_image(image, rows.data(), sink);
    };
    if (path != stream_word) return write_whole_file(path, content);
    errno = 0;
    if (content([](std::string_view piece) { return console::write_all(STDOUT_FILENO, piece); })) {
        return Done{};
    }
    return output_error_stop(errno != 0 ? errno : EIO, standard_output_name);
}

}  // namespace viewer
