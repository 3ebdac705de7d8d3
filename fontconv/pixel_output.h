// Writing the pixel array into the file the output name names, which stays that file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "fontconv/failure.h"
#include "fontconv/font_bitmap.h"

namespace fontconv {

// Writes `pixels` to `standard_output` when `name` is empty, else to the file `name` as
// open(2) finds it, symbolic links followed: an existing file is overwritten in place, so
// its inode, mode, owner, ACLs, extended attributes and other links stay; a missing one is
// created (also as the target of a dangling link). The room for the array is reserved
// before the first byte changes, so a full disk or a size limit leaves an existing file as
// it was, and a new file that cannot be completed is removed again. Only a device that
// fails after the reservation can leave an existing file part old, part new; that is
// reported like any failure. Devices and pipes are written directly; a terminal is refused.
std::optional<Failure> write_pixel_array(const std::string& name, const PixelArray& pixels,
                                         std::FILE* standard_output);

}  // namespace fontconv
