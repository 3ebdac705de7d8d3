// The console of the modes without pages: its lines reach the stream whole, at the end,
// and it has no terminal to offer.
#include "console/line_console.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console/terminal_error.h"

namespace console {
namespace {

std::string read_all(int fd) {
    std::string bytes;
    char buffer[512];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST(LineConsole, HoldsItsLinesBackUntilClosedAndKeepsThemWholeOnAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        LineConsole console(ends[1], ColourMode::truecolour);
        console.set_colours(10, 0);
        console.write_text("\xDC gr\x81n");
        console.end_line();
        console.set_colours(7, 0);
        console.write_text(std::string(85, 'x'));
        int waiting = -1;
        ASSERT_EQ(ioctl(ends[0], FIONREAD, &waiting), 0);
        EXPECT_EQ(waiting, 0);
        console.close();
        console.write_text("after");  // the stream has had its lines: nothing more goes out
    }
    close(ends[1]);
    // No colours and no row breaks on a pipe; the unfinished line is ended.
    EXPECT_EQ(read_all(ends[0]), "\xE2\x96\x84 gr\xC3\xBCn\n" + std::string(85, 'x') + "\n");
    close(ends[0]);
}

TEST(LineConsole, HasNoTerminalAndTellsAFailedWrite) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    LineConsole console(full, ColourMode::indexed256);
    EXPECT_THROW(console.wait_key(), TerminalError);
    EXPECT_THROW(console.start_full_screen(), TerminalError);
    console.write_text("Error 61");
    EXPECT_THROW(console.close(), TerminalError);
    close(full);
}

}  // namespace
}  // namespace console
