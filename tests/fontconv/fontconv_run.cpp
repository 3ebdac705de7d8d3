/*
 * Runs the converter through the shell and gives the tests their input and the result to compare
 * with. The fixture makes a temporary folder with a `work` folder inside: the program runs in the
 * inner one, while the files behind its standard streams lie in the outer one and stay out of the
 * listing. A run writes the input file, starts the program and reads both output files back. The
 * expected pixels are computed here from the font bitmap, apart from the converter's own code.
 */
#include "fontconv_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fontconv::testing {

// A file that cannot be opened gives an empty string, not an error, so a missing output shows up
// in the caller's comparison.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A failed assertion returns from this function only; the caller runs on with the failure
// recorded.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

unsigned byte_at(const std::string& bytes, std::size_t offset) {
    // The cast prevents sign extension: where char is signed, 0xB5 would otherwise become
    // 4294967221. An offset past the end throws.
    return static_cast<unsigned char>(bytes.at(offset));
}

std::string varied_font(std::size_t size) {
    std::string font(size, '\0');
    // A fixed start gives the same bytes on each run, and a longer font begins with the shorter
    // one; tests rely on both.
    unsigned state = 12345;
    for (char& byte : font) {
        state = state * 1103515245u + 12345u;
        // The low byte of the state repeats every 256 steps, which would make glyph 16 equal to
        // glyph 0; bits 16 to 23 repeat far later.
        byte = static_cast<char>(state >> 16);
    }
    return font;
}

std::string expected_pixels(const std::string& font) {
    std::string pixels(32768, '\0');
    for (std::size_t c = 0; c < 256; ++c) {
        for (std::size_t x = 0; x < 8; ++x) {
            for (std::size_t r = 0; r < 16; ++r) {
                // The highest bit is the leftmost pixel, so x = 0 shifts by 7.
                const bool set = (byte_at(font, 16 * c + r) >> (7 - x)) & 1u;
                // One byte per pixel, column after column. Glyph 65, x = 2, row 3 goes to 8320 +
                // 32 + 3 = 8355, from bit 5 of font byte 1043.
                pixels[128 * c + 16 * x + r] = set ? '\x01' : '\x00';
            }
        }
    }
    return pixels;
}

void ScratchFolder::SetUp() {
    // mkdtemp needs the six X at the end and overwrites them in place with the name it chose.
    std::string pattern = ::testing::TempDir() + "fontconv-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    streams_ = pattern;
    folder_ = streams_ / "work";
    std::filesystem::create_directory(folder_);
}

void ScratchFolder::TearDown() {
    std::error_code ignored;
    // Deleting entries needs write and search rights on their folder, which a test may have taken
    // away.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(streams_, ignored);
}

std::string ScratchFolder::listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    std::ostringstream text;
    for (const auto& name : names) {
        text << name << ' ';
    }
    return text.str();
}

void ScratchFolder::empty_folder() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        std::filesystem::remove_all(entry.path());
    }
}

RunResult ScratchFolder::run(const std::string& input, const std::string& shell_prefix,
                             const std::string& arguments) const {
    write_bytes(streams_ / "stdin", input);
    // The redirections apply to the program, not to the prefix, and their relative names depend on
    // the `cd` before them. The paths stand in single quotes and so must not contain one.
    const std::string command = "cd '" + folder_.string() + "' && " + shell_prefix + " '" +
                                FONTCONV_BINARY + "' " + arguments +
                                " < ../stdin > ../stdout 2> ../stderr";
    const int raw = std::system(command.c_str());
    RunResult result;
    // -1 covers a shell that could not be started or was itself killed. A shell that outlives a
    // killed program exits with a status above 128 instead.
    result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    result.output = read_bytes(streams_ / "stdout");
    result.errors = read_bytes(streams_ / "stderr");
    return result;
}

namespace {

constexpr std::size_t pixels_per_glyph = 8 * 16;

// One glyph of a pixel array as 16 rows of "#" and ".", its bytes stored column by column.
std::string glyph_picture(const std::string& pixels, std::size_t glyph) {
    std::string picture;
    for (std::size_t row = 0; row < 16; ++row) {
        for (std::size_t column = 0; column < 8; ++column) {
            const std::size_t at = glyph * pixels_per_glyph + column * 16 + row;
            // Pixels past the end are drawn as unset, so a short array is not read out of bounds.
            picture += at < pixels.size() && pixels[at] != 0 ? '#' : '.';
        }
        picture += '\n';
    }
    return picture;
}

}  // namespace

::testing::AssertionResult same_pixels(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    if (got.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << got.size() << " bytes where " << expected.size() << " were expected";
    }
    // Needs no bound: the sizes are equal and the contents are not, so a difference comes before
    // the end. Byte 8355 lies in glyph 8355 / 128 = 65.
    std::size_t at = 0;
    while (got[at] == expected[at]) ++at;
    const std::size_t glyph = at / pixels_per_glyph;
    return ::testing::AssertionFailure() << "glyph " << glyph << " (0x" << std::hex << glyph
                                         << std::dec << ") differs first; got\n"
                                         << glyph_picture(got, glyph) << "expected\n"
                                         << glyph_picture(expected, glyph);
}

}  // namespace fontconv::testing
