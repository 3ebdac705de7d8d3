// A regular file's bytes, mapped read-only instead of read: a large file then costs no
// fresh memory and no copy, only the page cache that holds it already.
//
// A mapped file can be cut short by another program while it is shown; touching a page
// past its new end raises SIGBUS, which would end the viewer with the terminal still raw.
// Every mapping is therefore guarded: a SIGBUS inside one puts a page of zero bytes where
// the lost page was, so the missing end reads as zero bytes (shown as blanks). A SIGBUS
// anywhere else ends the program as it would have without the guard.
#pragma once

#include <cstddef>
#include <optional>

namespace viewer {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool mapped() const { return data_ != nullptr; }

private:
    friend std::optional<MappedFile> map_file(int fd, std::size_t size);
    MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}
    void unmap();

    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Maps the first `size` (> 0) bytes of the open regular file `fd`, guarded. Nothing when the
// file cannot be mapped or guarded; it is then to be read instead.
std::optional<MappedFile> map_file(int fd, std::size_t size);

}  // namespace viewer
