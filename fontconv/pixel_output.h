// Writing the pixel array without ever leaving a half-written or emptied output file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "fontconv/failure.h"
#include "fontconv/font_bitmap.h"

namespace fontconv {

// Writes `pixels` to `standard_output` when `name` is empty. A regular file (or a name that
// does not exist yet) is written to a temporary file beside it, which replaces it only once
// complete, so a failure leaves an existing file as it was. Other files (devices, pipes)
// are written directly.
std::optional<Failure> write_pixel_array(const std::string& name, const PixelArray& pixels,
                                         std::FILE* standard_output);

}  // namespace fontconv
