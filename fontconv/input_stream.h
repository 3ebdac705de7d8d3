// The bytes of the font's input, read in order: straight from a file or standard input, or
// decompressed from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "fontconv/failure.h"

namespace fontconv {

struct StreamRead {
    std::size_t count = 0;           // bytes placed at the front of the buffer
    std::optional<Failure> failure;  // the cause, when the read failed rather than ended
};

class InputStream {
public:
    virtual ~InputStream() = default;
    // Fills `into` as far as the input reaches: fewer bytes only at its end or on a failure.
    virtual StreamRead read(std::span<std::uint8_t> into) = 0;
};

// Reads exactly `into.size()` bytes; an input that ends first fails with "nur N von M Bytes"
// after `what` (empty, or e.g. "PSF-Zeichentabelle: ").
std::optional<Failure> read_exactly(InputStream& in, std::span<std::uint8_t> into,
                                    const char* what = "");

// A stdio stream, which stays open. Bytes handed back with `unread` come first again, so that
// the first bytes can be looked at to tell the format and still be read as part of it.
class FileStream final : public InputStream {
public:
    explicit FileStream(std::FILE* file) : file_(file) {}
    StreamRead read(std::span<std::uint8_t> into) override;
    void unread(std::span<const std::uint8_t> bytes);

private:
    std::FILE* file_;
    std::vector<std::uint8_t> returned_;
};

}  // namespace fontconv
