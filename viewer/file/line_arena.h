#pragma once

#include <cstddef>
#include <string_view>

#include "viewer/file/mapped_file.h"

namespace viewer {

// The bytes the lines are cut from: a regular file's own mapping, or one block of memory,
// not zeroed, that a whole file is read into. Large blocks ask for huge pages, which makes
// filling them several times faster.
class LineArena {
public:
    LineArena() = default;
    // Throws std::bad_alloc when the memory is not to be had.
    explicit LineArena(std::size_t capacity);
    // The mapped file's bytes, all of them the content. They are read only: data() is not
    // to be written through, and the arena does not grow.
    explicit LineArena(MappedFile file);
    LineArena(LineArena&& other) noexcept;
    LineArena& operator=(LineArena&& other) noexcept;
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;
    ~LineArena();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // The first `size` bytes (at most the capacity) are the content.
    void set_size(std::size_t size);
    // Moves the content into a block of at least `capacity` bytes.
    void grow(std::size_t capacity);
    std::string_view view() const { return {data_, size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    MappedFile file_;  // holds data_ when it is mapped
};

}  // namespace viewer
