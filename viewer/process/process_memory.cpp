#include "viewer/process/process_memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>

namespace viewer {

namespace {

// The heir runs in this process's memory on a stack of its own, and calls nothing but the
// system: a lock of the C library that a thread of this process holds would never be let
// go for it.
constexpr std::size_t heir_stack = std::size_t{64} << 10;

// A smaller file ends with its process sooner than an heir starts, and the heir of every
// small file that a script converts would be one more process for the system to reap.
constexpr std::size_t worth_an_heir = std::size_t{32} << 20;

// Blocks up to this size come from the allocator's own memory (the most it takes), larger
// ones from the system as before.
constexpr int largest_kept_block = 32 << 20;

// The heir: closes every file but the read end of the pipe whose write end this process
// holds, so that no reader waits for it to end, and waits for that end to close, which
// the system does as this process ends. The descriptor comes as the argument itself: the
// frame that made the pipe may be gone before the heir begins.
int heir(void* pipe_read_end) {
    const auto read_end = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pipe_read_end));
    // Where a file cannot be closed, the heir ends at once, and the exit lets the memory go.
    if (read_end > 0 && syscall(SYS_close_range, 0U, read_end - 1, 0U) != 0) syscall(SYS_exit, 0);
    if (syscall(SYS_close_range, read_end + 1, UINT_MAX, 0U) != 0) syscall(SYS_exit, 0);
    // From here on a signal does to the heir what it does to a process without handlers:
    // the heir drops its copies of this process's handlers, none of which it ran, as it
    // began with every signal held. A zero action, in the system's own layout, is the
    // default one.
    const unsigned long default_action[4] = {};
    for (int signal = 1; signal < NSIG; ++signal) {
        syscall(SYS_rt_sigaction, signal, default_action, nullptr, sizeof(unsigned long));
    }
    const unsigned long no_signals = 0;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &no_signals, nullptr, sizeof no_signals);
    char byte = 0;
    while (syscall(SYS_read, read_end, &byte, 1) > 0) {
    }
    syscall(SYS_exit, 0);
    return 0;
}

}  // namespace

void keep_freed_memory() {
    // Both only advice: an allocator that knows neither keeps its ways.
    (void)mallopt(M_MMAP_THRESHOLD, largest_kept_block);
    (void)mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

void leave_memory_to_heir(std::size_t file_bytes) {
#ifdef SYS_close_range
    if (file_bytes < worth_an_heir) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    void* const stack = mmap(nullptr, heir_stack, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    // Begun with every signal held, the heir never runs this process's handlers.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    // Its stack stays mapped until the heir has ended: nothing lets it go before.
    const int started = clone(heir, static_cast<char*>(stack) + heir_stack, CLONE_VM | SIGCHLD,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(ends[0])));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(ends[0]);
    // The write end stays open until the exit closes it, which ends the heir.
    if (started < 0) close(ends[1]);
#else
    (void)file_bytes;
#endif
}

}  // namespace viewer
