// gzip data (magic 0x1F 0x8B) unpacked whole: every member in turn, as one stream of bytes,
// the way cat a.gz b.gz | zcat reads it. Zero bytes after the last member are padding.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "fonts/font_reader.h"

namespace fonts {

bool is_gzip(std::span<const std::uint8_t> bytes);

// The unpacked bytes, at most largest_input of them, or the cause.
std::variant<std::vector<std::uint8_t>, Cause> unpack_gzip(std::span<const std::uint8_t> packed);

}  // namespace fonts
