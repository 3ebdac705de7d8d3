// Runs the real fontconv in a scratch folder with given bytes on its standard input.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fontconv::testing {

struct RunResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string output;
    std::string errors;
};

// Files as byte strings; `byte_at` reads one byte of such a string as a number.
std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);
unsigned byte_at(const std::string& bytes, std::size_t offset);

// A font bitmap of `size` bytes that varies row by row and character by character.
std::string varied_font(std::size_t size);

// What `unpack` must give for the first 4096 bytes of `font`, pixel by pixel.
std::string expected_pixels(const std::string& font);

// Whether two pixel arrays are the same; where not, the first glyph that differs and both
// its pictures, which say more than 32 KiB of bytes.
::testing::AssertionResult same_pixels(const std::string& got, const std::string& expected);

// Each test gets a fresh empty folder, removed afterwards; the program runs inside it.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path path(const std::string& name) const { return folder_ / name; }
    // Names of everything in the folder, sorted, to see that nothing was left behind.
    std::string listing() const;
    void empty_folder() const;

    // `shell_prefix` runs in the same shell first, e.g. "ulimit -f 16;"; `arguments` follow
    // the program's name as they stand, shell quoting included.
    RunResult run(const std::string& input, const std::string& shell_prefix = "",
                  const std::string& arguments = "") const;

private:
    std::filesystem::path folder_;
    std::filesystem::path streams_;
};

}  // namespace fontconv::testing
