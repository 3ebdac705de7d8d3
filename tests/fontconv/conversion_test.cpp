// Converting named files with the real program: the pixel order, and what happens to the
// files around it.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fontconv/dialogue.h"
#include "fontconv_run.h"

namespace fontconv::testing {
namespace {

// What standard error holds after two names were read without trouble. It has no line end at its
// end, so a warning follows directly behind the second prompt.
const std::string quiet_dialogue =
    std::string(banner) + "\n" + input_prompt + output_prompt;

std::string font_with_character_65_row_0(unsigned char row) {
    std::string font(4096, '\0');
    // Each character takes 16 bytes, one a row, so row 0 of character 65 is byte 16 * 65 = 1040.
    font[16 * 65] = static_cast<char>(row);
    return font;
}

using Conversion = ScratchFolder;

TEST_F(Conversion, WorkedExamples) {
    const struct {
        const char* what;
        std::string font;
        std::string expected;
        // Offsets worked out by hand, as a check that does not rest on expected_pixels. A
        // character fills 128 bytes, so number 65 starts at 65 * 128 = 8320. Its pixels lie column
        // by column, 16 rows each: row 0 of column 7 is at 8320 + 7 * 16 = 8432. 0x81 sets the
        // first and last columns of the row, while 8320 + 1 is already row 1 and 8320 - 1 belongs
        // to character 64.
        std::vector<std::pair<std::size_t, unsigned>> bytes;
        std::string warning = "";
    } examples[] = {
        {"character 65 row 0 = 0x81", font_with_character_65_row_0(0x81),
         expected_pixels(font_with_character_65_row_0(0x81)),
         {{8320 + 0, 1}, {8320 + 16, 0}, {8320 + 32, 0}, {8320 + 48, 0}, {8320 + 64, 0},
          {8320 + 80, 0}, {8320 + 96, 0}, {8320 + 112, 1}, {8320 + 1, 0}, {8320 - 1, 0}}},
        {"all 0xFF", std::string(4096, '\xFF'), std::string(32768, '\x01'), {}},
        {"all zero", std::string(4096, '\0'), std::string(32768, '\0'), {}},
        {"5000 bytes, the last 904 ignored", varied_font(5000), expected_pixels(varied_font(4096)),
         {},
         "fontconv: Eingabedatei \"font.bin\": 5000 Bytes, nicht als Schrift erkannt; die "
         "ersten 4096 Bytes als Bitmap gelesen\n"},
        {"every pixel of a varied font", varied_font(4096), expected_pixels(varied_font(4096)),
         {}},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.what);
        // The folder is not emptied between the examples, so from the second one on the program
        // also writes over the out.bin of the example before.
        write_bytes(path("font.bin"), example.font);
        const RunResult result = run("font.bin\nout.bin\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, quiet_dialogue + example.warning);
        EXPECT_EQ(result.output, "");
        const std::string pixels = read_bytes(path("out.bin"));
        // One byte for each pixel: 4096 * 8 = 32768. A wrong size ends the test here, before
        // offsets are looked up in too short a string.
        ASSERT_EQ(pixels.size(), 32768u);
        EXPECT_TRUE(same_pixels(pixels, example.expected));
        for (const auto& [offset, value] : example.bytes) {
            EXPECT_EQ(byte_at(pixels, offset), value) << "offset " << offset;
        }
    }
}

// Nothing but the first 4096 bytes of an endless input is of use: reading stops after what
// the font reader takes, and the warning says the input was larger.
TEST_F(Conversion, AnEndlessInputIsReadAsItsFirstBitmap) {
    const RunResult result = run("", "", "/dev/zero out.bin");
    EXPECT_EQ(result.status, 0);
    // No prompts come before the warning, since both names were given as arguments. The 16777216
    // bytes are 16 MiB.
    EXPECT_EQ(result.errors,
              "fontconv: Eingabedatei \"/dev/zero\": mehr als 16777216 Bytes, nicht als Schrift "
              "erkannt; die ersten 4096 Bytes als Bitmap gelesen\n");
    EXPECT_TRUE(same_pixels(read_bytes(path("out.bin")), std::string(32768, '\0')));
}

TEST_F(Conversion, OverwritesALongerOutputAndLeavesNothingElse) {
    write_bytes(path("font.bin"), varied_font(4096));
    // 50000 bytes are 17232 more than the result has, so writing over the start without shortening
    // the file would leave a tail of x.
    write_bytes(path("out.bin"), std::string(50000, 'x'));
    EXPECT_EQ(run("font.bin\nout.bin\n").status, 0);
    EXPECT_TRUE(same_pixels(read_bytes(path("out.bin")), expected_pixels(varied_font(4096))));
    EXPECT_EQ(listing(), "font.bin out.bin ");
}

// The input has to be read completely before the output is touched. Opening font.bin for writing
// first would empty it and leave nothing to convert.
TEST_F(Conversion, SameFileAsInputAndOutput) {
    write_bytes(path("font.bin"), varied_font(4096));
    EXPECT_EQ(run("font.bin\nfont.bin\n").status, 0);
    EXPECT_TRUE(same_pixels(read_bytes(path("font.bin")), expected_pixels(varied_font(4096))));
    EXPECT_EQ(listing(), "font.bin ");
}

TEST_F(Conversion, ReadOnlyInput) {
    write_bytes(path("font.bin"), varied_font(4096));
    // Replaces all permissions, so the owner can no longer write; a program that opened its input
    // for reading and writing would be refused.
    std::filesystem::permissions(path("font.bin"), std::filesystem::perms::owner_read);
    EXPECT_EQ(run("font.bin\nout.bin\n").status, 0);
    EXPECT_TRUE(same_pixels(read_bytes(path("out.bin")), expected_pixels(varied_font(4096))));
}

TEST_F(Conversion, NamesAsTyped) {
    const std::string long_name = std::string(150, 'n') + ".bin";
    const struct {
        const char* what;
        // The names as they must be on the disk, while `dialogue` holds the bytes typed. As the
        // folder is emptied for each row, trimming a blank from the input name would find no file.
        // The long name has 150 + 4 = 154 characters.
        std::string input_file;
        std::string output_file;
        std::string dialogue;
    } cases[] = {
        {"leading blanks kept", " font.bin", "  Out.BIN", " font.bin\n  Out.BIN\n"},
        {"carriage return and line feed", "font.bin", "out.bin", "font.bin\r\nout.bin\r\n"},
        {"carriage returns alone", "font.bin", "out.bin", "font.bin\rout.bin\r"},
        {"longer than 79 characters", "font.bin", long_name, "font.bin\n" + long_name + "\n"},
        {"trailing blank kept", "font.bin ", "out.bin", "font.bin \nout.bin\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        write_bytes(path(c.input_file), varied_font(4096));
        EXPECT_EQ(run(c.dialogue).status, 0);
        EXPECT_TRUE(same_pixels(read_bytes(path(c.output_file)), expected_pixels(varied_font(4096))));
    }
}

TEST_F(Conversion, NewOutputHasOrdinaryPermissions) {
    write_bytes(path("font.bin"), varied_font(4096));
    // The umask is set in the shell that starts the program, which inherits it.
    EXPECT_EQ(run("font.bin\nout.bin\n", "umask 027;").status, 0);
    struct stat info {};
    ASSERT_EQ(::stat(path("out.bin").c_str(), &info), 0);
    // Ordinary means 0666 without the bits of the umask: 0666 & ~027 = 0640. The mask 07777 drops
    // the file type from st_mode. A temporary file made with mkstemp and renamed would show 0600
    // here instead.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

ino_t inode_of(const std::filesystem::path& file) {
    struct stat info {};
    // Follows links, so a link gives the number of the file it leads to. A failed stat gives 0.
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(Conversion, LinkedOutputWritesTheFileLinkedTo) {
    write_bytes(path("font.bin"), varied_font(4096));
    write_bytes(path("target.bin"), "old");
    const ino_t inode = inode_of(path("target.bin"));
    // The relative target is looked up from the folder of the link, where target.bin lies.
    std::filesystem::create_symlink("target.bin", path("link.bin"));
    EXPECT_EQ(run("font.bin\nlink.bin\n").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.bin")));
    EXPECT_TRUE(same_pixels(read_bytes(path("target.bin")), expected_pixels(varied_font(4096))));
    // The same inode means that the existing file was written into. Replacing it by renaming
    // another file over it would give the right pixels too, but a new number, and would part it
    // from any hard links.
    EXPECT_EQ(inode_of(path("target.bin")), inode);
}

}  // namespace
}  // namespace fontconv::testing
