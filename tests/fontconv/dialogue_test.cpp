// Reading name lines: where a name ends and what is dropped with its line end.
#include "fontconv/dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fontconv {
namespace {

std::vector<std::string> names_read(const std::string& bytes, int count) {
    std::string buffer = bytes;
    std::FILE* in = ::fmemopen(buffer.data(), buffer.size(), "rb");
    NameLineReader reader{in};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(read_name_line(reader));
    }
    std::fclose(in);
    return names;
}

TEST(NameLine, EndsAndWhatIsKept) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"line feed", "font.bin\nout.bin\n", {"font.bin", "out.bin"}},
        {"carriage return and line feed", "font.bin\r\nout.bin\r\n", {"font.bin", "out.bin"}},
        {"blanks and case kept", "  Font.BIN \n", {"  Font.BIN ", ""}},
        {"empty line", "\nout.bin\n", {"", "out.bin"}},
        {"Ctrl-Z ends the name and the input", "font\x1A.bin\nout.bin\n", {"font", ""}},
        {"end of input without line end", "font.bin", {"font.bin", ""}},
        {"nothing at all", "", {"", ""}},
        {"carriage return inside a name kept", "a\rb\n", {"a\rb", ""}},
        {"null byte kept for the caller to refuse", std::string("a\0b\n", 4),
         {std::string("a\0b", 3), ""}},
        {"300 characters", std::string(300, 'x') + "\n", {std::string(300, 'x'), ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names_read(c.bytes, 2), c.names);
    }
}

TEST(NameLine, LeavesWhatFollowsTheLineUnread) {
    std::string buffer = "font.bin\n\x1A\r\nrest";
    std::FILE* in = ::fmemopen(buffer.data(), buffer.size(), "rb");
    NameLineReader reader{in};
    EXPECT_EQ(read_name_line(reader), "font.bin");
    EXPECT_EQ(std::getc(in), 0x1A);
    std::fclose(in);
}

}  // namespace
}  // namespace fontconv
