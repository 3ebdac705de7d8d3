#include "viewer/grammar/colour_codes.h"

#include <cstring>

namespace viewer {

bool holds_marker(std::string_view line) {
    if (line.empty()) return false;  // an empty view may carry no pointer for memchr
    return std::memchr(line.data(), static_cast<unsigned char>(attribute_marker), line.size()) ||
           std::memchr(line.data(), static_cast<unsigned char>(definition_marker), line.size());
}

}  // namespace viewer
