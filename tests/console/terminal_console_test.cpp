// The terminal console on a pseudo-terminal: what reaches the terminal when keys come
// faster than frames could be drawn.
#include "console/terminal_console.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/console/emulated_terminal.h"

namespace console {
namespace {

// The terminal's side of a pseudo-terminal of 80 x 25, with a reader that keeps what the
// program sends and answers a text, once it has arrived, with a key.
class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (name) slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        const winsize size{25, 80, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
    }
    ~Pty() {
        close_slave();
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool opened() const { return slave_ >= 0; }
    TerminalFiles files() const { return {slave_, slave_, slave_, -1}; }

    // Returns once the program's side could read all of them: a pseudo-terminal passes
    // what is typed on in its own time.
    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int readable = 0;
        while (ioctl(slave_, FIONREAD, &readable) == 0 &&
               static_cast<std::size_t>(readable) < keys.size() &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(static_cast<std::size_t>(readable), keys.size());
    }

    // From now on, `key` is typed as soon as `text` has been sent.
    void answer(std::string text, std::string key) {
        trigger_ = std::move(text);
        key_ = std::move(key);
        reader_ = std::thread([this] { read_all(); });
    }

    // Everything sent, once the program's side is closed.
    std::string sent() {
        close_slave();
        if (reader_.joinable()) reader_.join();
        return received_;
    }

private:
    void close_slave() {
        if (slave_ >= 0) close(slave_);
        slave_ = -1;
    }

    void read_all() {
        char bytes[4096];
        bool answered = false;
        ssize_t got;
        while ((got = read(master_, bytes, sizeof bytes)) > 0) {
            received_.append(bytes, static_cast<std::size_t>(got));
            if (!answered && received_.find(trigger_) != std::string::npos) {
                answered = write(master_, key_.data(), key_.size()) > 0;
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::string trigger_;
    std::string key_;
    std::string received_;
};

// Each line's number, and on the last page a mark where no earlier page had text, so
// that it goes out whole even where only the cells that changed are sent.
constexpr std::string_view last_page_mark = "ENDE";

template <typename Screen>
void write_page(Screen& screen, int first_line, bool last) {
    for (int row = 1; row <= screen_rows; ++row) {
        screen.place_cursor(row, 3);
        screen.write_text("Zeile " + std::to_string(first_line + row - 1));
    }
    if (!last) return;
    screen.place_cursor(1, 70);
    screen.write_text(last_page_mark);
}

Frame last_frame(int first_line) {
    TextScreen screen;
    write_page(screen, first_line, true);
    return make_frame(screen, VideoPalette{}, ColourMode::indexed256,
                      {screen_rows, screen_columns});
}

// A held Down moves the page by a line a key, a held Page Down by a page. With every key
// already waiting when the first is asked for, the terminal gets one frame: the last.
TEST(KeyFlood, KeysQueuedAtOnceAreAllActedOnAndDrawnOnce) {
    struct FloodCase {
        const char* name;
        std::string typed;
        std::string key;
        int lines_per_key;
    };
    const FloodCase cases[]{
        {"Down", "\x1b[B", std::string("\0P", 2), 1},
        {"Page Down", "\x1b[6~", std::string("\0Q", 2), screen_rows},
    };
    constexpr int keys = 500;
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        if (!pty.opened()) GTEST_SKIP() << "no pseudo-terminal";
        const int last_line = 1 + keys * c.lines_per_key;
        std::string sent;
        {
            TerminalConsole console(pty.files(), ColourMode::indexed256);
            console.start_full_screen();
            pty.answer(std::string(last_page_mark), "q");
            std::string typed;
            for (int i = 0; i < keys; ++i) typed += c.typed;
            pty.type(typed);
            int keys_read = 0;
            for (int first_line = 1;; first_line += c.lines_per_key) {
                console.clear_screen();
                write_page(console, first_line, first_line == last_line);
                if (console.wait_key() != c.key) break;
                ++keys_read;
            }
            EXPECT_EQ(keys_read, keys);
            console.close();
            sent = pty.sent();
        }
        ASSERT_TRUE(sent.starts_with(enter_full_screen) && sent.ends_with(leave_full_screen));
        const std::string frames =
            sent.substr(enter_full_screen.size(),
                        sent.size() - enter_full_screen.size() - leave_full_screen.size());
        const Frame last = last_frame(last_line);
        EmulatedTerminal terminal(Strictness::strict);
        terminal.feed(frames);
        EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
        EXPECT_EQ(terminal.differences_from(last), std::vector<std::string>{});
        EXPECT_EQ(frames.size(), Presenter{}.present(last).size());
    }
}

// A long task looks for Esc and Ctrl-C among what was typed; the keys before and after
// them wait for the viewer, in order. A limited wait ends empty when nothing comes.
TEST(Tasks, TheStopIsTakenAndTheOtherKeysWait) {
    Pty pty;
    if (!pty.opened()) GTEST_SKIP() << "no pseudo-terminal";
    TerminalConsole console(pty.files(), ColourMode::indexed256);
    console.start_full_screen();
    console.begin_task();
    EXPECT_FALSE(console.task_stopped());
    pty.type("j\x03k");
    EXPECT_TRUE(console.task_stopped());
    EXPECT_FALSE(console.task_stopped());
    console.end_task();
    // Limited waits, so that a test that fails does not hang.
    EXPECT_EQ(console.wait_key_for(std::chrono::seconds(5)), "j");
    EXPECT_EQ(console.wait_key_for(std::chrono::seconds(5)), "k");
    EXPECT_EQ(console.wait_key_for(std::chrono::milliseconds(20)), "");
    pty.type("x");
    EXPECT_EQ(console.wait_key_for(std::chrono::seconds(5)), "x");
    console.close();
}

}  // namespace
}  // namespace console
