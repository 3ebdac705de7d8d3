#include "fontconv/font_input.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "fontconv/font_formats.h"
#include "fontconv/gzip_stream.h"
#include "fontconv/input_stream.h"

namespace fontconv {
namespace {

constexpr std::array<std::uint8_t, 2> gzip_magic{0x1F, 0x8B};

// The cause alone, for the caller to name the file.
std::variant<FontBitmap, Failure> read_from(FileStream& file) {
    std::array<std::uint8_t, gzip_magic.size()> start{};
    const StreamRead got = file.read(start);
    if (got.failure) {
        return *got.failure;
    }
    file.unread(std::span(start).first(got.count));
    if (got.count < start.size() || start != gzip_magic) {
        return read_font(file);
    }
    GzipStream unpacked(file);
    auto font = read_font(unpacked);
    if (std::holds_alternative<FontBitmap>(font)) {
        if (auto failure = unpacked.finish()) {
            return *failure;
        }
    }
    return font;
}

std::variant<FontBitmap, Failure> read_named(std::FILE* in, const std::string& name) {
    if (::isatty(::fileno(in))) {
        return file_failure(Role::input, name, terminal_cause);
    }
    FileStream file(in);
    auto font = read_from(file);
    if (auto* failure = std::get_if<Failure>(&font)) {
        return file_failure(Role::input, name, failure->message);
    }
    return font;
}

}  // namespace

std::variant<FontBitmap, Failure> read_font_bitmap(const std::string& name,
                                                   std::FILE* standard_input) {
    if (name.empty()) {
        return read_named(standard_input, name);
    }
    std::FILE* file = std::fopen(name.c_str(), "rbe");
    if (file == nullptr) {
        return file_failure_errno(Role::input, name, errno);
    }
    auto result = read_named(file, name);
    if (std::fclose(file) != 0 && std::holds_alternative<FontBitmap>(result)) {
        return file_failure_errno(Role::input, name, errno);
    }
    return result;
}

}  // namespace fontconv
