// What the viewer calls the standard streams wherever it names them: the status row, the
// page title and the error reports.
#pragma once

#include <string_view>

namespace viewer {

inline constexpr std::string_view standard_input_name = "Standardeingabe";
inline constexpr std::string_view standard_output_name = "Standardausgabe";

}  // namespace viewer
