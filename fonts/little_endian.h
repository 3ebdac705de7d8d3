// Little-endian numbers in a file's bytes, read only where the bytes hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace fonts {

// The `width`-byte number at `offset`, or none where the bytes end before it.
inline std::optional<std::uint32_t> little_endian(std::span<const std::uint8_t> bytes,
                                                  std::uint64_t offset, unsigned width) {
    if (offset > bytes.size() || bytes.size() - offset < width) return std::nullopt;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        value |= std::uint32_t{bytes[static_cast<std::size_t>(offset) + i]} << (8 * i);
    }
    return value;
}

}  // namespace fonts
