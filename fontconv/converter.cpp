#include "fontconv/converter.h"

#include "fontconv/dialogue.h"
#include "fontconv/font_input.h"
#include "fontconv/pixel_output.h"

namespace fontconv {
namespace {

int report(const Failure& failure, std::FILE* errors) {
    // The exit status tells of the failure even where the message cannot be written.
    (void)std::fprintf(errors, "fontconv: %s\n", failure.message.c_str());
    return exit_failed;
}

}  // namespace

int run_fontconv(const Streams& streams) {
    const auto names = run_dialogue(streams.input, streams.dialogue);
    if (const auto* failure = std::get_if<Failure>(&names)) {
        return report(*failure, streams.errors);
    }
    const auto& [input_name, output_name] = std::get<FileNames>(names);
    // The whole input is read before the output is touched, so both may name one file.
    const auto bitmap = read_font_bitmap(input_name, streams.input);
    if (const auto* failure = std::get_if<Failure>(&bitmap)) {
        return report(*failure, streams.errors);
    }
    const PixelArray pixels = unpack_font(std::get<FontBitmap>(bitmap));
    if (const auto failure = write_pixel_array(output_name, pixels, streams.output)) {
        return report(*failure, streams.errors);
    }
    return exit_converted;
}

}  // namespace fontconv
