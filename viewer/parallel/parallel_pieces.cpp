#include "viewer/parallel/parallel_pieces.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace viewer {

namespace {

// More threads than this only add the cost of starting them.
constexpr std::size_t most_pieces = 16;
// A piece's thread needs little of its stack. With the stacks the system gives by default
// (8 MiB), the C library kept only four of fifteen for the next job: it mapped ten afresh
// for every job, and let ten go when the job was over, while the caller waited.
constexpr std::size_t piece_stack_bytes = std::size_t{2} << 20;

// What a piece's thread is started with.
struct PieceStart {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t piece = 0;
};

void* run_piece(void* start) {
    const auto& piece = *static_cast<const PieceStart*>(start);
    (*piece.work)(piece.piece);
    return nullptr;
}

// Starts a thread that runs `start`, which must stay as it is until the thread has ended;
// false when none could be started.
bool start_piece_thread(PieceStart& start, pthread_t& thread) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // Only a wish: a system that refuses the size starts the thread with its own.
    (void)pthread_attr_setstacksize(&attributes, piece_stack_bytes);
    const int started = pthread_create(&thread, &attributes, run_piece, &start);
    pthread_attr_destroy(&attributes);
    return started == 0;
}

}  // namespace

std::size_t usable_cores() {
#ifdef CPU_COUNT
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
    }
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

std::size_t piece_count(std::size_t bytes, std::size_t least_bytes) {
    const std::size_t cores = usable_cores();
    const std::size_t worth = least_bytes > 0 ? bytes / least_bytes : 1;
    return std::clamp<std::size_t>(worth, 1, std::min(cores, most_pieces));
}

void run_pieces(std::size_t count, const std::function<void(std::size_t)>& work, Start start) {
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto guarded = [&](std::size_t piece) {
        try {
            work(piece);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure) failure = std::current_exception();
        }
    };

    std::latch all_started(1);
    const std::function<void(std::size_t)> begin = [&](std::size_t piece) {
        if (start == Start::together) all_started.wait();
        guarded(piece);
    };
    // Made once at its full size: each thread reads its start while it runs.
    std::vector<PieceStart> starts(count);
    std::vector<pthread_t> threads;
    std::vector<std::size_t> left_over;
    threads.reserve(count);
    for (std::size_t piece = 1; piece < count; ++piece) {
        starts[piece] = {&begin, piece};
        pthread_t thread{};
        if (start_piece_thread(starts[piece], thread)) {
            threads.push_back(thread);
        } else {
            left_over.push_back(piece);
        }
    }
    all_started.count_down();
    if (count > 0) guarded(0);
    for (const std::size_t piece : left_over) guarded(piece);
    // Joining a thread started here and not yet joined cannot fail.
    for (const pthread_t thread : threads) (void)pthread_join(thread, nullptr);
    if (failure) std::rethrow_exception(failure);
}

void run_shared(std::size_t items, std::size_t threads,
                const std::function<void(std::size_t)>& work, Start start) {
    std::atomic<std::size_t> next{0};
    run_pieces(
        std::min(threads, items),
        [&](std::size_t) {
            for (std::size_t item = next++; item < items; item = next++) work(item);
        },
        start);
}

}  // namespace viewer
