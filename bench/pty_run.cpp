// Runs a full-screen program on a pseudo-terminal of 80 x 25 and counts the bytes it sends
// to the terminal, step by step; at the end prints the program's largest resident set.
//
//   pty_run STEP... -- COMMAND ARGS...
//
// Steps, in order:
//   quiet:MS   wait until the program has sent something and then nothing for MS ms
//   until:N    wait until it has sent at least N bytes since the previous count
//   send:TEXT  type TEXT (escapes \e, \r, \n, \\ and \xHH)
//   count:NAME print "NAME BYTES": the bytes sent since the previous count (or the start)
// After the steps the program is awaited (and killed after five seconds); the last line
// printed is "maxrss KIB".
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
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
    int master = -1;
    pid_t child = -1;
    std::size_t received = 0;  // since the last count
    bool ended = false;        // the terminal's other end is closed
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

// Reads what is there within `timeout_ms`; false when nothing came.
bool drain(Session& session, int timeout_ms) {
    if (session.ended) return false;
    pollfd watched{session.master, POLLIN, 0};
    const int ready = poll(&watched, 1, timeout_ms);
    if (ready <= 0) return false;
    char buffer[65536];
    const ssize_t got = read(session.master, buffer, sizeof buffer);
    if (got <= 0) {
        session.ended = true;
        return false;
    }
    session.received += static_cast<std::size_t>(got);
    return true;
}

void wait_quiet(Session& session, int quiet_ms) {
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    const std::size_t before = session.received;
    while (Clock::now() < give_up && !session.ended) {
        const bool got = drain(session, quiet_ms);
        if (!got && session.received > before) return;
    }
}

void wait_bytes(Session& session, std::size_t bytes) {
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    while (session.received < bytes && Clock::now() < give_up && !session.ended) {
        drain(session, 100);
    }
}

void send_keys(const Session& session, const std::string& keys) {
    std::string_view rest = keys;
    while (!rest.empty()) {
        const ssize_t written = write(session.master, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> steps;
    int i = 1;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) steps.emplace_back(argv[i]);
    if (i + 1 >= argc) {
        std::fputs("usage: pty_run STEP... -- COMMAND ARGS...\n", stderr);
        return 2;
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    Session session;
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
    for (const auto& step : steps) {
        const auto colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (verb == "quiet") {
            wait_quiet(session, std::atoi(value.c_str()));
        } else if (verb == "until") {
            wait_bytes(session, std::strtoull(value.c_str(), nullptr, 10));
        } else if (verb == "send") {
            send_keys(session, unescaped(value));
        } else if (verb == "count") {
            std::printf("%s %zu\n", value.c_str(), session.received);
            session.received = 0;
        } else {
            std::fprintf(stderr, "pty_run: unknown step %s\n", step.c_str());
            return 2;
        }
    }
    std::printf("maxrss %ld\n", await_end(session));
    return 0;
}
