// A gzip-compressed input (magic 0x1F 0x8B), decompressed as it is read.
#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fontconv/input_stream.h"

namespace fontconv {

// No font comes near this; a compressed input that unpacks to more is refused rather than
// unpacked without end.
inline constexpr std::size_t gzip_unpacked_limit = std::size_t{16} << 20;

class GzipStream final : public InputStream {
public:
    // Reads the compressed bytes, magic included, from `compressed`, which must outlive it.
    explicit GzipStream(InputStream& compressed);
    ~GzipStream() override;
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    StreamRead read(std::span<std::uint8_t> into) override;

    // Unpacks and drops the rest up to the end of the compressed data, whose checksum only
    // then shows whether what was read is what was packed.
    std::optional<Failure> finish();

private:
    std::optional<Failure> refill();

    InputStream& compressed_;
    z_stream inflater_{};
    bool started_ = false;          // inflateInit2 succeeded
    bool packed_ended_ = false;     // the compressed input has no more bytes
    bool unpacked_ended_ = false;   // the end of the compressed data was met and checked
    std::size_t unpacked_ = 0;      // bytes unpacked so far
    std::array<std::uint8_t, 16384> packed_{};
};

}  // namespace fontconv
