#include "viewer/parallel/parallel_pieces.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <latch>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace viewer {

namespace {

// More threads than this only add the cost of starting them.
constexpr std::size_t most_pieces = 16;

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
    auto begin = [&](std::size_t piece) {
        if (start == Start::together) all_started.wait();
        guarded(piece);
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> left_over;
    threads.reserve(count);
    for (std::size_t piece = 1; piece < count; ++piece) {
        try {
            threads.emplace_back(begin, piece);
        } catch (const std::system_error&) {
            left_over.push_back(piece);
        }
    }
    all_started.count_down();
    if (count > 0) guarded(0);
    for (const std::size_t piece : left_over) guarded(piece);
    for (std::thread& thread : threads) thread.join();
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
