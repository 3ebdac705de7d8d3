// Writing an image as a PNG file, whole or not at all (see output/whole_file.h).
#pragma once

#include <string>

#include "viewer/errors/result.h"
#include "viewer/render/png_rendition.h"

namespace viewer {

// The path "-" is standard output.
Result<Done> write_png_file(const ScreenImage& image, const std::string& path);

}  // namespace viewer
