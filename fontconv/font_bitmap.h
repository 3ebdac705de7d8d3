// The converter's output, the pixel array, as the font reader defines it: one byte 0x01 or
// 0x00 per pixel, byte 128*c + 16*x + r for column x, row r of character c.
#pragma once

#include "fonts/pixel_array.h"

namespace fontconv {

using fonts::pixel_array_size;
using fonts::PixelArray;

}  // namespace fontconv
