#include "viewer/number_rule.h"

namespace viewer {

double leading_number(std::string_view) { return 0; }
std::uint8_t dac_component(std::string_view) { return 0; }

}  // namespace viewer
