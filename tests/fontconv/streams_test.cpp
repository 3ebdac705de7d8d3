// The standard streams: an empty name reads or writes them, and the dialogue keeps out of a
// pixel array that goes to standard output.
#include <string>

#include "fontconv/dialogue.h"
#include "fontconv_run.h"

namespace fontconv::testing {
namespace {

const std::string quiet_dialogue =
    std::string(banner) + "\n" + input_prompt + output_prompt;

using Streams = ScratchFolder;

TEST_F(Streams, EmptyNamesMeanStandardInputAndOutput) {
    const std::string font = varied_font(4096);
    // A bitmap is binary: the bytes that end a name line mean nothing in it.
    const std::string awkward = "\r\n\n" + std::string(4093, '\x1A');
    const struct {
        const char* what;
        std::string stdin_bytes;
        std::string bitmap;  // what the pixel array must come from
        bool to_file;
    } cases[] = {
        {"bitmap from standard input after the names", "\nout.bin\n" + font, font, true},
        {"pixel array to standard output", "font.bin\n\n", font, false},
        {"both standard streams", "\n\n" + font, font, false},
        {"line ends and Ctrl-Z in a bitmap from standard input", "\n\n" + awkward, awkward,
         false},
        {"Ctrl-Z ends the input, so the output name is empty",
         "font.bin\x1A" "out.bin\n", font, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        write_bytes(path("font.bin"), font);
        const RunResult result = run(c.stdin_bytes);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, quiet_dialogue);
        const std::string pixels = c.to_file ? read_bytes(path("out.bin")) : result.output;
        EXPECT_EQ(pixels.size(), 32768u);
        EXPECT_TRUE(same_pixels(pixels, expected_pixels(c.bitmap)));
        EXPECT_EQ(listing(), c.to_file ? "font.bin out.bin " : "font.bin ");
    }
}

}  // namespace
}  // namespace fontconv::testing
