// The marker bytes of a block of 64: where the codes of a line may begin, looked for before
// anything else of a line is, by the renditions and by the walk over the lines.
#pragma once

#include <cstdint>

#include "viewer/bits/block_bits.h"
#include "viewer/grammar/colour_codes.h"

namespace viewer {

// One bit per byte of the 64 at `at` that is 0xA1 or 0xA2.
inline std::uint64_t marker_bits(const char* at) {
    return block_bits(at, [](Bytes16 bytes) {
        return (bytes == static_cast<unsigned char>(attribute_marker)) |
               (bytes == static_cast<unsigned char>(definition_marker));
    });
}

}  // namespace viewer
