// Writing an image as a PNG file, whole or not at all (see output/whole_file.h).
#pragma once

#include <optional>
#include <string>

#include "viewer/errors/error_stop.h"
#include "viewer/render/png_rendition.h"

namespace viewer {

// The path "-" is standard output.
std::optional<ErrorStop> write_png_file(const ScreenImage& image, const std::string& path);

}  // namespace viewer
