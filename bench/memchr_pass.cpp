// The floor of every pass over a file: counts its line ends with memchr on THREADS threads
// at once, each over an equal share of the bytes, and prints the count. Each thread reads its
// share into a buffer of its own that stays in its core's cache, which on Linux is faster than
// mapping the file (no page faults, no page tables to set up and tear down), so nothing that
// passes over every byte once, however it gets them, is much faster than this.
//
//   memchr_pass THREADS FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t buffer_bytes = std::size_t{256} << 10;

std::size_t line_ends(const char* begin, const char* end) {
    std::size_t count = 0;
    for (const char* at = begin; at < end; ++count) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (!found) break;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

// The line ends in bytes [begin, end) of the file; false when a read fails.
bool count_share(int fd, std::size_t begin, std::size_t end, std::size_t& count) {
    std::vector<char> buffer(buffer_bytes);
    for (std::size_t at = begin; at < end;) {
        const ssize_t got = pread(fd, buffer.data(), std::min(end - at, buffer.size()),
                                  static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        count += line_ends(buffer.data(), buffer.data() + got);
        at += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = argc == 3 ? std::atoi(argv[1]) : 0;
    if (threads < 1) {
        std::fputs("usage: memchr_pass THREADS FILE\n", stderr);
        return 2;
    }
    const int fd = open(argv[2], O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::size_t share = (size + threads - 1) / threads;
    std::vector<std::size_t> counts(threads, 0);
    std::atomic<bool> failed{false};
    std::vector<std::thread> running;
    for (int k = 0; k < threads; ++k) {
        const std::size_t begin = std::min(size, k * share);
        const std::size_t end = std::min(size, begin + share);
        running.emplace_back([&counts, &failed, fd, begin, end, k] {
            if (!count_share(fd, begin, end, counts[k])) failed = true;
        });
    }
    std::size_t total = 0;
    for (int k = 0; k < threads; ++k) {
        running[k].join();
        total += counts[k];
    }
    if (failed) {
        std::fprintf(stderr, "memchr_pass: %s could not be read\n", argv[2]);
        return 1;
    }
    std::printf("%zu\n", total);
    return 0;
}
