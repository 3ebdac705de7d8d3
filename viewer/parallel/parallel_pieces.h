// Work on a large file split into pieces that are done at the same time, one thread each:
// cutting and rendering a file of many megabytes is bound by how fast one core reads memory,
// and the machine has several.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

namespace viewer {

// The size of a cache line: what threads write side by side, each its own, is kept this
// far apart, so that no thread waits for another's line at every write.
inline constexpr std::size_t cache_line = 64;

// The processor cores this thread may run on: those its affinity allows (so that a run
// bound to some of them, `taskset -c 0`, starts no more threads than they are), else all.
std::size_t usable_cores();

// How many pieces a job of `bytes` bytes is worth splitting into: one per `least_bytes` of
// it, at most one per processor core, and at least one.
std::size_t piece_count(std::size_t bytes, std::size_t least_bytes);

// When the threads of a job begin their work: each as soon as it is started, or all of them
// once the last is started. Threads that fault in the pages of a fresh mapping hold up
// the start of the next: fifteen of them, each at work once started, took milliseconds to
// start where they take a fraction of one with none at work yet.
enum class Start { at_once, together };

// Calls work(0) .. work(count - 1), each on a thread of its own but the first, which runs on
// the calling thread, and returns when all have ended. A piece whose thread cannot be
// started runs on the calling thread instead. The first exception thrown by a piece is
// thrown again here, once every piece has ended.
void run_pieces(std::size_t count, const std::function<void(std::size_t)>& work,
                Start start = Start::at_once);

// Calls work(0) .. work(items - 1) on `threads` threads as run_pieces does, each thread
// taking the next item not yet taken, in order: a thread that the machine holds up takes
// fewer items, where with one item each all would wait for it.
void run_shared(std::size_t items, std::size_t threads,
                const std::function<void(std::size_t)>& work, Start start = Start::at_once);

// The items of one step of work that threads already at work share among them, each item
// taken by whichever thread is free, as run_shared hands them out; a thread that finds
// none left waits until the last is done. It waits for the items, not for the threads, so
// that a share that runs on another thread, where a thread could not be started, holds up
// nobody. The work must not throw: the others would wait for its item for ever.
class SharedStep {
public:
    explicit SharedStep(std::size_t items) : items_(items) {}

    template <class Work>
    void run(Work&& work) {
        for (std::size_t first = next_.fetch_add(batch); first < items_;
             first = next_.fetch_add(batch)) {
            const std::size_t end = std::min(items_, first + batch);
            for (std::size_t item = first; item < end; ++item) work(item);
            if (done_.fetch_add(end - first) + (end - first) == items_) done_.notify_all();
        }
        for (std::size_t done = done_.load(); done < items_; done = done_.load()) done_.wait(done);
    }

private:
    // Items are taken this many at a time, and each count has a cache line of its own:
    // fifteen threads counting every one of ten thousand small items on one line took
    // longer than the items.
    static constexpr std::size_t batch = 16;

    std::size_t items_;
    alignas(cache_line) std::atomic<std::size_t> next_{0};
    alignas(cache_line) std::atomic<std::size_t> done_{0};
};

}  // namespace viewer
