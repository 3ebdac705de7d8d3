// Runs a full-screen program on a pseudo-terminal of 80 x 25, types keys at it and counts
// the bytes it sends and the time until each screen it should show is on the terminal; at
// the end prints the program's largest resident set.
//
//   pty_run [--learn] STEP... -- COMMAND ARGS...
//
// Steps, in order:
//   send:TEXT    type TEXT at once (escapes \e, \r, \n, \\ and \xHH); the clock starts
//   screen:FILE  wait until the terminal shows the screen kept in FILE and no byte has come
//                for 100 ms. With --learn, wait instead until the program has drawn
//                something and then stayed quiet for a second, and keep that screen in FILE
//                (and its text in FILE.txt); a screen that equals the one before ends the run
//   count:NAME   print "NAME BYTES MS": the bytes sent since the previous count (or the
//                start), and the milliseconds from the last send (or the start) until the
//                last screen came to show for good
//   patience:S   give up on each later screen after S seconds (30 unless given), so that a
//                probe for a key the program may not have costs little
// After the steps the program is awaited (and killed after five seconds); the last line
// printed is "maxrss KIB". A screen that never shows ends the run with status 1.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/console/emulated_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the first page of the largest input; a screen that takes longer is lost.
constexpr auto default_patience = std::chrono::seconds(30);
// While learning, a program this quiet has finished its frame.
constexpr int learning_quiet_ms = 1000;
// A screen shown for this long with no byte after it is the one the program rests on.
constexpr int still_ms = 100;

struct Session {
    int master = -1;
    pid_t child = -1;
    console::EmulatedTerminal screen{console::Strictness::lenient};
    std::size_t received = 0;  // since the last count
    bool ended = false;        // the terminal's other end is closed
    Clock::time_point sent_at = Clock::now();
    Clock::time_point shown_at = Clock::now();
    Clock::duration patience = default_patience;  // how long a screen may take to show
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string unescaped(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'e') bytes += '\x1b';
        else if (c == 'r') bytes += '\r';
        else if (c == 'n') bytes += '\n';
        else if (c == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else bytes += c;
    }
    return bytes;
}

// Reads what is there within `timeout_ms` onto the screen; false when nothing came.
bool drain(Session& session, int timeout_ms) {
    if (session.ended) return false;
    pollfd watched{session.master, POLLIN, 0};
    const int ready = poll(&watched, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) return false;
    if (ready <= 0) return false;
    char buffer[65536];
    const ssize_t got = read(session.master, buffer, sizeof buffer);
    if (got <= 0) {
        session.ended = true;
        return false;
    }
    session.received += static_cast<std::size_t>(got);
    session.screen.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    return true;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// Waits until the terminal shows the screen in `path` and then stays still for a moment: a
// screen that only passes by on the way to another one is not the one the keys lead to. The
// time is that of the last moment it came to show; the bytes until it is still count with it.
bool wait_for_screen(Session& session, const std::string& path) {
    console::EmulatedTerminal wanted(console::Strictness::lenient);
    if (!wanted.read(read_file(path))) {
        std::fprintf(stderr, "pty_run: %s holds no screen\n", path.c_str());
        return false;
    }
    const auto give_up = Clock::now() + session.patience;
    bool showing = session.screen == wanted;
    if (showing) session.shown_at = Clock::now();
    for (;;) {
        if (session.ended || Clock::now() > give_up) {
            std::fprintf(stderr, "pty_run: the screen of %s never showed\n", path.c_str());
            return false;
        }
        const bool got = drain(session, showing ? still_ms : 100);
        if (!got && showing) return true;
        const bool shows = session.screen == wanted;
        if (shows && !showing) session.shown_at = Clock::now();
        showing = shows;
    }
}

// A screen that equals the one before the keys would let every measured run count nothing
// (a key the program does not bind, answered with a bell): such a session is refused.
bool learn_screen(Session& session, const std::string& path) {
    const auto give_up = Clock::now() + session.patience;
    const std::size_t before = session.received;
    const console::EmulatedTerminal screen_before = session.screen;
    for (;;) {
        if (session.ended || Clock::now() > give_up) {
            std::fprintf(stderr, "pty_run: no screen to keep in %s\n", path.c_str());
            return false;
        }
        const bool got = drain(session, learning_quiet_ms);
        if (got || session.received == before || !session.screen.shows_text()) continue;
        if (session.screen == screen_before) {
            std::fprintf(stderr, "pty_run: the keys before %s changed nothing on the screen\n",
                         path.c_str());
            return false;
        }
        break;
    }
    session.shown_at = Clock::now();
    return write_file(path, session.screen.serialized()) &&
           write_file(path + ".txt", session.screen.text());
}

void send_keys(Session& session, const std::string& keys) {
    session.sent_at = Clock::now();
    std::string_view rest = keys;
    while (!rest.empty()) {
        const ssize_t written = write(session.master, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            drain(session, 10);
            continue;
        }
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

long await_end(Session& session) {
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(session.child, &status, WNOHANG, &usage);
        if (done == session.child) return usage.ru_maxrss;
        if (Clock::now() > give_up) {
            kill(session.child, SIGKILL);
            wait4(session.child, &status, 0, &usage);
            return usage.ru_maxrss;
        }
        // Keep the terminal drained, so the program is never stuck on a full buffer.
        if (!drain(session, 20)) usleep(1000);
    }
}

bool run_step(Session& session, const std::string& step, bool learning) {
    const auto colon = step.find(':');
    const std::string verb = step.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
    if (verb == "send") {
        send_keys(session, unescaped(value));
    } else if (verb == "screen") {
        return learning ? learn_screen(session, value) : wait_for_screen(session, value);
    } else if (verb == "patience") {
        const int seconds = std::atoi(value.c_str());
        if (seconds <= 0) {
            std::fprintf(stderr, "pty_run: no number of seconds in %s\n", step.c_str());
            return false;
        }
        session.patience = std::chrono::seconds(seconds);
    } else if (verb == "count") {
        const std::chrono::duration<double, std::milli> took = session.shown_at - session.sent_at;
        std::printf("%s %zu %.3f\n", value.c_str(), session.received, took.count());
        session.received = 0;
    } else {
        std::fprintf(stderr, "pty_run: unknown step %s\n", step.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    const bool learning = i < argc && std::string_view(argv[i]) == "--learn";
    if (learning) ++i;
    std::vector<std::string> steps;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) steps.emplace_back(argv[i]);
    if (i + 1 >= argc) {
        std::fputs("usage: pty_run [--learn] STEP... -- COMMAND ARGS...\n", stderr);
        return 2;
    }
    winsize size{};
    size.ws_row = console::screen_rows;
    size.ws_col = console::screen_columns;
    Session session;
    session.sent_at = Clock::now();
    session.child = forkpty(&session.master, nullptr, nullptr, &size);
    if (session.child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (session.child == 0) {
        execvp(argv[i + 1], argv + i + 1);
        std::perror(argv[i + 1]);
        _exit(127);
    }
    bool shown = true;
    for (const auto& step : steps) {
        shown = run_step(session, step, learning);
        if (!shown) break;
    }
    if (!shown) kill(session.child, SIGTERM);
    std::printf("maxrss %ld\n", await_end(session));
    return shown ? 0 : 1;
}
