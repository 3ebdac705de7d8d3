#include "viewer/loader.h"

namespace viewer {

int attribute_digit_value(const char*) { return 0; }

std::optional<ErrorStop> load_bytes(std::string, const std::string&, LineStore&, SlotTable&) {
    return std::nullopt;
}

std::optional<ErrorStop> load_file(const std::string&, LineStore&, SlotTable&) {
    return std::nullopt;
}

}  // namespace viewer
