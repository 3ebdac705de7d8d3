// What the viewer calls the standard streams wherever it names them (the status row, the
// page title and the error reports), and the word that names one on the command line.
#pragma once

#include <string_view>

namespace viewer {

inline constexpr std::string_view standard_input_name = "Standardeingabe";
inline constexpr std::string_view standard_output_name = "Standardausgabe";
// As the file's name, standard input; as the image's, standard output.
inline constexpr std::string_view stream_word = "-";

}  // namespace viewer
