// Reading name lines: where a name ends and what is dropped with its line end; and where the
// dialogue ends the prompts' line.
#include "fontconv/dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fontconv {
namespace {

// Feeds the bytes through one stream and one reader for all the names, so that each call goes on
// where the last one stopped. The size is passed along, which keeps a null byte in the middle as
// data.
std::vector<std::string> names_read(const std::string& bytes, int count) {
    // fmemopen wants memory it may write to, and the stream uses this buffer until it is closed,
    // so the copy has to live as long as the stream.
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
        // One literal is split behind \x1A because the b after it would otherwise be read as
        // another hexadecimal digit. Strings with a null byte are built with a length, since they
        // would end at that byte without one.
        std::string bytes;
        // Two names are asked for in every row, and a name missing at the end of the input comes
        // back empty. After Ctrl-Z the second name is empty even when more lines follow. Of
        // name_limit + 1000 characters, name_limit + 1 are kept: enough for a caller to see that
        // the name is too long, with the other 999 dropped.
        std::vector<std::string> names;
    } cases[] = {
        {"line feed", "font.bin\nout.bin\n", {"font.bin", "out.bin"}},
        {"carriage return and line feed", "font.bin\r\nout.bin\r\n", {"font.bin", "out.bin"}},
        {"blanks and case kept", "  Font.BIN \n", {"  Font.BIN ", ""}},
        {"empty line", "\nout.bin\n", {"", "out.bin"}},
        {"Ctrl-Z ends the name and the input", "font\x1A.bin\nout.bin\n", {"font", ""}},
        {"end of input without line end", "font.bin", {"font.bin", ""}},
        {"nothing at all", "", {"", ""}},
        {"carriage return alone ends the name", "in\rout\r", {"in", "out"}},
        {"carriage return before a line feed", "in\rjunk\nout\n", {"in", "junk"}},
        {"line feed after the carriage return is the same line end", "a\r\nb\r\n",
         {"a", "b"}},
        {"two carriage returns: an empty line", "a\r\rb\n", {"a", ""}},
        {"line feed then carriage return: an empty line", "a\n\rb\n", {"a", ""}},
        {"carriage return at the end of the input", "a\r", {"a", ""}},
        {"Ctrl-Z after a carriage return ends the input", "a\r\x1A" "b\n", {"a", ""}},
        {"null byte kept for the caller to refuse", std::string("a\0b\n", 4),
         {std::string("a\0b", 3), ""}},
        {"300 characters", std::string(300, 'x') + "\n", {std::string(300, 'x'), ""}},
        {"longest name", std::string(name_limit, 'x') + "\nout\n",
         {std::string(name_limit, 'x'), "out"}},
        {"longer name: one byte more kept, the rest of its line dropped",
         std::string(name_limit + 1000, 'x') + "\rout\n",
         {std::string(name_limit + 1, 'x'), "out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names_read(c.bytes, 2), c.names);
    }
}

// The bitmap may follow the names on the same stream: its first byte, whatever it is, must
// not be taken for a part of the line end.
TEST(NameLine, LeavesWhatFollowsTheLineUnread) {
    const struct {
        const char* what;
        std::string bytes;
        // An int, as std::getc returns one. 0x1A must be left in the stream here, although inside
        // a name it would end the input.
        int next;
    } cases[] = {
        {"after a line feed", "font.bin\n\x1A\r\nrest", 0x1A},
        {"after a carriage return", "font.bin\r\x1A\nrest", 0x1A},
        {"after a carriage return, a line end byte", "font.bin\r\rrest", '\r'},
        {"after carriage return and line feed", "font.bin\r\n\nrest", '\n'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string buffer = c.bytes;
        std::FILE* in = ::fmemopen(buffer.data(), buffer.size(), "rb");
        NameLineReader reader{in};
        EXPECT_EQ(read_name_line(reader), "font.bin");
        // Asks the stream itself and not the reader, since whoever reads the bitmap goes on from
        // this position.
        EXPECT_EQ(std::getc(in), c.next);
        std::fclose(in);
    }
}

// What the dialogue writes to `prompts` while it reads `bytes`.
std::string prompts_written(const std::string& bytes, PromptLine line) {
    std::string buffer = bytes;
    std::FILE* in = ::fmemopen(buffer.data(), buffer.size(), "rb");
    char* written = nullptr;
    std::size_t written_size = 0;
    std::FILE* prompts = ::open_memstream(&written, &written_size);
    (void)run_dialogue(in, prompts, line);
    // The pointer and the size are sure to be up to date only after a flush or a close, so the
    // stream is closed before they are used.
    std::fclose(prompts);
    std::fclose(in);
    std::string shown(written, written_size);
    // open_memstream allocates the buffer and leaves it to the caller to free, after the copy into
    // `shown` is made.
    std::free(written);
    return shown;
}

// The next text starts on a line of its own: a typed Enter ends the prompt's line on the
// screen, the end of the input (Ctrl-D) does not, and fed names show nowhere.
TEST(DialogueLine, EndedWhereNoLineEndShows) {
    // All that is shown when the first name is refused: the second prompt must not follow.
    const std::string start = std::string(banner) + "\n" + input_prompt;
    const std::string both = start + output_prompt;
    const struct {
        const char* what;
        std::string bytes;
        // With `typed`, a line end is added only after a name that had none of its own. With
        // `fed`, one is added where the dialogue ends, whatever the input held, and none between
        // the two prompts. With `unseen`, none is added at all.
        PromptLine line;
        // Ctrl-D at the first prompt gives two added line ends, one behind each prompt, because
        // the second name finds the input at its end as well. When only the second name lacks its
        // Enter, there is one.
        std::string prompts;
    } cases[] = {
        {"typed names ended with Enter", "font.bin\nout.bin\n", PromptLine::typed, both},
        {"typed, carriage return", "font.bin\rout.bin\r", PromptLine::typed, both},
        {"Ctrl-D at the first prompt", "", PromptLine::typed,
         start + "\n" + output_prompt + "\n"},
        {"Ctrl-D behind the second name", "font.bin\nout.bin", PromptLine::typed,
         both + "\n"},
        {"Ctrl-D behind the first name", "font.bin", PromptLine::typed,
         start + "\n" + output_prompt + "\n"},
        {"typed name refused after its Enter", std::string("a\0b\n", 4), PromptLine::typed,
         start},
        {"typed name refused without an Enter", std::string("a\0b", 3), PromptLine::typed,
         start + "\n"},
        {"fed names", "font.bin\nout.bin\n", PromptLine::fed, both + "\n"},
        {"fed, empty input", "", PromptLine::fed, both + "\n"},
        {"fed name refused", std::string("a\0b\n", 4), PromptLine::fed, start + "\n"},
        {"unseen prompts", "", PromptLine::unseen, both},
        {"unseen prompts, names with line ends", "font.bin\nout.bin\n", PromptLine::unseen,
         both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prompts_written(c.bytes, c.line), c.prompts);
    }
}

}  // namespace
}  // namespace fontconv
