// Bytes looked at 64 at a time, one bit per byte in a 64-bit mask: a handful of vector
// compares find the few bytes of a block that matter, where a loop would test each one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace viewer {

// The compiler's portable vector of 16 bytes: SSE2 on x86-64, NEON on arm64.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// The bytes are looked at in blocks of this size, one bit per byte.
inline constexpr std::size_t block_size = 64;

// One bit per byte of `hits`, each of which is 0x00 or 0xFF; bit i for byte i.
inline std::uint32_t bits_of(Bytes16 hits) {
#if defined(__SSE2__)
    using Chars16 = char __attribute__((vector_size(16)));
    return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(std::bit_cast<Chars16>(hits)));
#else
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    std::uint32_t bits = 0;
    for (int h = 0; h < 2; ++h) {
        std::uint64_t half = halves[h];
        if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap64(half);
        // The multiplication gathers the top bit of each byte into the top byte.
        const std::uint64_t gathered =
            ((half & 0x8080808080808080ULL) * 0x0002040810204081ULL) >> 56;
        bits |= static_cast<std::uint32_t>(gathered) << (8 * h);
    }
    return bits;
#endif
}

// The bits below bit `bit`: a mask of the first `bit` bytes of a block, all of them from
// 64 on.
inline std::uint64_t bits_below(std::size_t bit) {
    return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

// One bit per byte of the block at `at` for which `match` holds.
template <typename Match>
std::uint64_t block_bits(const char* at, Match match) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < block_size; i += sizeof(Bytes16)) {
        Bytes16 bytes;
        std::memcpy(&bytes, at + i, sizeof bytes);
        bits |= std::uint64_t{bits_of(std::bit_cast<Bytes16>(match(bytes)))} << i;
    }
    return bits;
}

// One bit per byte of the block at `at` that is `byte`.
inline std::uint64_t bits_of_byte(const char* at, unsigned char byte) {
    return block_bits(at, [byte](Bytes16 bytes) { return bytes == byte; });
}

}  // namespace viewer
