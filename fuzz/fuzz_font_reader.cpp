// Arbitrary bytes as a font file, through both programs' ways in: fontconv reads them from
// a stream and takes an unknown input of 4096 bytes as a bitmap, the viewer reads them as
// --font does and refuses it. Each reading is also asked for the code page that the last
// two bytes name, and every refusal is worded as each program words it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "fontconv/font_input.h"
#include "fonts/pixel_array.h"
#include "viewer/render/console_font.h"

namespace {

void through_fontconv(const std::uint8_t* data, std::size_t size, std::optional<int> code_page) {
    // fmemopen refuses an empty buffer: an empty input is an empty file instead.
    std::FILE* in = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                             : std::tmpfile();
    if (in == nullptr) return;
    const auto font = fontconv::read_font_file("", in, code_page);
    std::fclose(in);
    if (const auto* read = std::get_if<fontconv::ReadFont>(&font)) {
        volatile std::uint8_t pixel = fonts::pixel_array_of(read->font)[4095];
        (void)pixel;
    }
}

void through_viewer(std::span<const std::uint8_t> bytes, std::optional<int> code_page) {
    const auto font = viewer::font_in_bytes(bytes, "in Schrift fuzz", code_page);
    if (font) {
        volatile std::size_t missing = font->missing_characters;
        (void)viewer::missing_characters_warning("fuzz", missing);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::optional<int> asked;
    if (size >= 2) asked = data[size - 2] | data[size - 1] << 8;
    for (const std::optional<int> code_page : {std::optional<int>(), asked}) {
        through_fontconv(data, size, code_page);
        through_viewer(bytes, code_page);
    }
    return 0;
}
