#include "viewer/grammar/colour_codes.h"

#include <cstring>

namespace viewer {

int attribute_digit_value(const char* digit) {
    if (!digit) return 0;
    const char c = *digit;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

bool holds_marker(std::string_view line) {
    if (line.empty()) return false;  // an empty view may carry no pointer for memchr
    return std::memchr(line.data(), static_cast<unsigned char>(attribute_marker), line.size()) ||
           std::memchr(line.data(), static_cast<unsigned char>(definition_marker), line.size());
}

}  // namespace viewer
