/*
 * Implements reading from a stdio stream with bytes that can be put back, and a helper that turns
 * a short read into a failure.
 */
#include "fontconv/input_stream.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace fontconv {

std::optional<Failure> read_exactly(InputStream& in, std::span<std::uint8_t> into,
                                    const char* what) {
    const StreamRead got = in.read(into);
    if (got.failure) {
        return got.failure;
    }
    // On a short read `into` already holds the bytes that came.
    if (got.count == into.size()) {
        return std::nullopt;
    }
    return Failure{std::string(what) + "nur " + std::to_string(got.count) + " von " +
                   std::to_string(into.size()) + " Bytes"};
}

StreamRead FileStream::read(std::span<std::uint8_t> into) {
    std::size_t count = std::min(returned_.size(), into.size());
    std::copy_n(returned_.begin(), count, into.begin());
    returned_.erase(returned_.begin(), returned_.begin() + static_cast<std::ptrdiff_t>(count));
    // Returned bytes alone may satisfy the request; the file is then not touched, which could
    // block on a pipe.
    if (count == into.size()) {
        return {count, std::nullopt};
    }
    errno = 0;
    count += std::fread(into.data() + count, 1, into.size() - count, file_);
    if (std::ferror(file_)) {
        return {count, Failure{errno != 0 ? system_cause(errno) : "Lesefehler"}};
    }
    return {count, std::nullopt};
}

// Inserted in front of bytes still waiting: after handing back 3, 4 and then 1, 2, the next read
// yields 1, 2, 3, 4.
void FileStream::unread(std::span<const std::uint8_t> bytes) {
    returned_.insert(returned_.begin(), bytes.begin(), bytes.end());
}

}  // namespace fontconv
