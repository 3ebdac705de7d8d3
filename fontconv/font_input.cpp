#include "fontconv/font_input.h"

#include <cerrno>
#include <cstring>

namespace fontconv {
namespace {

std::string describe_input(const std::string& name) {
    return name.empty() ? std::string("Standardeingabe") : "Eingabedatei \"" + name + "\"";
}

Failure input_failure(const std::string& name, const char* cause) {
    return Failure{describe_input(name) + ": " + cause};
}

std::variant<FontBitmap, Failure> read_bitmap_from(std::FILE* in, const std::string& name) {
    FontBitmap bitmap{};
    errno = 0;
    const std::size_t got = std::fread(bitmap.data(), 1, bitmap.size(), in);
    if (got == bitmap.size()) {
        return bitmap;
    }
    if (std::ferror(in)) {
        return input_failure(name, errno != 0 ? std::strerror(errno) : "Lesefehler");
    }
    const std::string cause =
        "nur " + std::to_string(got) + " von " + std::to_string(bitmap.size()) + " Bytes";
    return input_failure(name, cause.c_str());
}

}  // namespace

std::variant<FontBitmap, Failure> read_font_bitmap(const std::string& name,
                                                   std::FILE* standard_input) {
    if (name.empty()) {
        return read_bitmap_from(standard_input, name);
    }
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        return input_failure(name, std::strerror(errno));
    }
    auto result = read_bitmap_from(file, name);
    if (std::fclose(file) != 0 && std::holds_alternative<FontBitmap>(result)) {
        return input_failure(name, std::strerror(errno));
    }
    return result;
}

}  // namespace fontconv
