// Writing an image as a PNG file, whole or not at all: the image goes to a new file beside
// the target, which takes the target's place (its mode, and its owner where allowed) by a
// rename only once it is complete, so a failure at any point leaves the target as it was.
// A symbolic link stays and its file is replaced; a name that is no plain file (a pipe, a
// terminal, /dev/stdout) is written straight into, which is all that can be done there.
#pragma once

#include <optional>
#include <string>

#include "viewer/errors/error_stop.h"
#include "viewer/render/png_rendition.h"

namespace viewer {

// The path "-" is standard output.
std::optional<ErrorStop> write_png_file(const ScreenImage& image, const std::string& path);

}  // namespace viewer
