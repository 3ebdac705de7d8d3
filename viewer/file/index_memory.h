#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace viewer {

// Memory for the index of a large file: fresh from the system, set by nobody but the kernel,
// which zeroes each page once at its first touch, and, where `huge`, in huge pages, whose
// faults are far fewer but whose last one may hold up to 2 MiB unused. Small blocks come
// from the heap. Both leave the bytes unset; throw std::bad_alloc.
struct IndexBlockFree {
    std::size_t size = 0;
    bool lent = false;  // room within a block that another owns
    void operator()(char* block) const;
};
using IndexBlock = std::unique_ptr<char, IndexBlockFree>;
IndexBlock index_block(std::size_t size, bool huge);

// Room of `size` bytes at `room`, in a block owned elsewhere that outlives it.
inline IndexBlock lent_block(char* room, std::size_t size) {
    return IndexBlock(room, IndexBlockFree{size, true});
}

// Elements left unset until they are written: the loader writes each one once, where a
// std::vector would set them all first.
template <typename T>
class UnsetArray {
public:
    T* data() { return reinterpret_cast<T*>(block_.get()); }
    const T* data() const { return reinterpret_cast<const T*>(block_.get()); }
    std::size_t capacity() const { return capacity_; }
    // Takes the `capacity` elements at `room`, in a block that outlives the array.
    void lend(T* room, std::size_t capacity) {
        block_ = lent_block(reinterpret_cast<char*>(room), capacity * sizeof(T));
        capacity_ = capacity;
    }
    // Moves the first `kept` elements into a new block of `capacity` elements.
    void grow(std::size_t capacity, std::size_t kept, bool huge) {
        IndexBlock larger = index_block(capacity * sizeof(T), huge);
        if (kept > 0) std::memcpy(larger.get(), block_.get(), kept * sizeof(T));
        block_ = std::move(larger);
        capacity_ = capacity;
    }

private:
    IndexBlock block_;
    std::size_t capacity_ = 0;
};

}  // namespace viewer
