/*
 * Keeps 16 colours that start as the text mode's own and can be replaced one by one.
 */
#include "viewer/slots/file_palette.h"

#include "console/video_palette.h"

namespace viewer {

FilePalette::FilePalette() {
    const console::VideoPalette standard;
    for (int a = 0; a < attribute_count; ++a) colours_[index(a)] = standard.colour_of(a);
}

void FilePalette::program(int attribute, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) {
    // The mask drops the top two bits: 0x7F becomes 0x3F, 0x40 becomes 0.
    colours_[index(attribute)] = {static_cast<std::uint8_t>(red & 0x3F),
                                  static_cast<std::uint8_t>(green & 0x3F),
                                  static_cast<std::uint8_t>(blue & 0x3F)};
    programmed_.set(index(attribute));
}

std::uint32_t FilePalette::rgb(int attribute) const {
    const console::Rgb8 colour = shown(attribute);
    // Red 0xFF, green 0x80 and blue 0 give 0xFF8000.
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

}  // namespace viewer
