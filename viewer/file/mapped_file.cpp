#include "viewer/file/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "viewer/parallel/parallel_pieces.h"

namespace viewer {

namespace {

// The SIGBUS handler can reach nothing but static storage, so the guard keeps here the one
// state of its own: the address ranges of the guarded mappings and the page size. An entry
// is taken with `taken`, then filled, `begin` last; it is given up `begin` first, before
// its mapping goes. A handler that runs in between sees either a whole range or none.
struct GuardedRange {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};  // 0 while the entry holds no range
    std::atomic<std::uintptr_t> end{0};
};

struct BusGuard {
    std::array<GuardedRange, 16> ranges;  // far more than one viewer maps at a time
    std::atomic<std::uintptr_t> page_size{0};
};

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free,
              "the handler must read the ranges without a lock");

constinit BusGuard bus_guard;

// Below this much of a mapping per thread, letting its pages go on threads of their own
// costs more than it saves.
constexpr std::size_t least_release_bytes = std::size_t{32} << 20;

bool is_guarded(std::uintptr_t address) {
    for (const GuardedRange& range : bus_guard.ranges) {
        const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
        if (begin != 0 && begin <= address && address < range.end.load(std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

// Puts a private page of zero bytes over the lost file page at `address`. mmap is no
// function that POSIX promises to be safe in a handler, but on Linux and macOS it is one
// system call that takes no lock of the process, and MAP_FIXED swaps the page in one step;
// this is the usual way to survive a file cut short under its mapping.
bool put_zero_page(std::uintptr_t address) {
    const std::uintptr_t page_size = bus_guard.page_size.load(std::memory_order_relaxed);
    void* page = reinterpret_cast<void*>(address & ~(page_size - 1));
    return mmap(page, page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
           page;
}

void on_bus_error(int signal, siginfo_t* info, void*) {
    const int saved_errno = errno;
    // Only a fault has a meaningful address; a SIGBUS sent by kill() (si_code <= 0) has not.
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0 && is_guarded(address) && put_zero_page(address)) {
        errno = saved_errno;
        return;  // the access runs again and reads zero bytes
    }
    // Not ours: ends the program as SIGBUS would have, once the faulting access runs again
    // (or at once on return, for a sent signal).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

// Installs the handler once, at the first mapping; false when it cannot be installed.
bool install_bus_handler() {
    static const bool installed = [] {
        const long page_size = sysconf(_SC_PAGESIZE);
        if (page_size <= 0) return false;
        bus_guard.page_size.store(static_cast<std::uintptr_t>(page_size));
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        return sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    return installed;
}

std::uintptr_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The whole pages of the mapping: past the file's size its last page reads as zero bytes.
std::uintptr_t end_of_pages(const char* data, std::size_t size) {
    const std::uintptr_t page_size = bus_guard.page_size.load(std::memory_order_relaxed);
    return (address_of(data) + size + page_size - 1) & ~(page_size - 1);
}

bool guard(const char* data, std::size_t size) {
    for (GuardedRange& range : bus_guard.ranges) {
        if (range.taken.exchange(true, std::memory_order_acq_rel)) continue;
        range.end.store(end_of_pages(data, size), std::memory_order_relaxed);
        range.begin.store(address_of(data), std::memory_order_release);
        return true;
    }
    return false;
}

void unguard(const char* data) {
    for (GuardedRange& range : bus_guard.ranges) {
        if (range.begin.load(std::memory_order_relaxed) != address_of(data)) continue;
        range.begin.store(0, std::memory_order_release);
        range.end.store(0, std::memory_order_relaxed);
        range.taken.store(false, std::memory_order_release);
        return;
    }
}

// Unmapping a large file takes the system a while for every page it shows, on one core:
// the pages are first let go on several threads at once, each a share of them. Only
// advice: the bytes stay in the file's cache, and what is left goes with the mapping.
void release_pages(const char* data, std::size_t size) {
    const std::size_t page_size = bus_guard.page_size.load(std::memory_order_relaxed);
    const std::size_t count = piece_count(size, least_release_bytes);
    if (count < 2 || page_size == 0) return;
    const std::size_t share = (size / count + page_size - 1) / page_size * page_size;
    run_pieces(count, [&](std::size_t piece) {
        const std::size_t begin = piece * share;
        if (begin >= size) return;
        (void)madvise(const_cast<char*>(data) + begin, std::min(share, size - begin), MADV_DONTNEED);
    });
}

}  // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() { unmap(); }

void MappedFile::unmap() {
    if (!data_) return;
    unguard(data_);
    release_pages(data_, size_);
    munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

std::optional<MappedFile> map_file(int fd, std::size_t size) {
    if (size == 0 || !install_bus_handler()) return std::nullopt;
    // No MAP_POPULATE: it maps the pages one by one, while the faults of the loader's first
    // pass each map a whole run of neighbouring pages that the cache holds, in less time.
    void* block = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (block == MAP_FAILED) return std::nullopt;
    const char* data = static_cast<const char*>(block);
    if (!guard(data, size)) {
        munmap(block, size);
        return std::nullopt;
    }
    return MappedFile(data, size);
}

}  // namespace viewer
