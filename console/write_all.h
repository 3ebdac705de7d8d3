// Writing a whole buffer to a descriptor, going on after interruptions and short writes.
// Nothing but write(2) and no allocation, so that a signal handler may call it as well.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace console {

// False where a write fails, errno then telling why, or where it takes no byte.
inline bool write_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace console
