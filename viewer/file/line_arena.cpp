#include "viewer/file/line_arena.h"

#include <sys/mman.h>

#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "viewer/file/huge_pages.h"

namespace viewer {

namespace {

// Faults the block in before the file is read into it. The kernel's fault inside a read
// fills a large block at a fraction of the speed of a plain first touch from here.
void touch_pages(char* block, std::size_t size) {
    constexpr std::size_t small_page = 4096;
    for (std::size_t at = 0; at < size; at += small_page) block[at] = 0;
}

}  // namespace

LineArena::LineArena(std::size_t capacity) {
    if (capacity == 0) return;
    const bool huge = capacity >= huge_page;
    if (huge) capacity = rounded_up(capacity, huge_page);
    void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the block works the same, only fills more slowly.
    if (huge) (void)madvise(block, capacity, MADV_HUGEPAGE);
#endif
    data_ = static_cast<char*>(block);
    capacity_ = capacity;
    if (huge) touch_pages(data_, capacity_);
}

LineArena::LineArena(MappedFile file)
    // Never written through: the mapping is read only.
    : data_(const_cast<char*>(file.data())),
      size_(file.size()),
      capacity_(file.size()),
      file_(std::move(file)) {}

LineArena::LineArena(LineArena&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      file_(std::move(other.file_)) {}

LineArena& LineArena::operator=(LineArena&& other) noexcept {
    if (this != &other) {
        LineArena old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        file_ = std::move(other.file_);
    }
    return *this;
}

LineArena::~LineArena() {
    if (data_ && !file_.mapped()) munmap(data_, capacity_);
}

void LineArena::set_size(std::size_t size) {
    assert(size <= capacity_);
    size_ = size;
}

void LineArena::grow(std::size_t capacity) {
    assert(!file_.mapped());
    if (capacity <= capacity_) return;
    LineArena larger(capacity);
    if (size_ > 0) std::memcpy(larger.data_, data_, size_);
    larger.size_ = size_;
    *this = std::move(larger);
}

}  // namespace viewer
