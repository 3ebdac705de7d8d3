// The lines of a file's bytes read in order, each found where it stands, for a reader that
// needs no line by number: the filter on one core renders every line once, from the first
// to the last, and an index built for that would cost it a pass of its own.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "viewer/bits/block_bits.h"
#include "viewer/file/line_ends.h"
#include "viewer/grammar/marker_bits.h"

namespace viewer {

// Calls visit(i, line, marked) for the lines of `data` under `rule`, in order, each of at
// most `longest` bytes (the bytes were checked, but may have changed since); `marked`
// tells whether the line holds a marker byte. Bytes after the last line end make a last
// line of their own. A visit that returns a bool ends the walk by returning false.
//
// The bytes are looked at in blocks at fixed places, as the cut does, not from each line's
// start: where each look waited on the end of the line before, the lines were found one
// after another, each a few steps behind the last.
template <class Visit>
void walk_lines(std::string_view data, LineEndRule rule, std::size_t longest, Visit&& visit) {
    const auto end_byte = static_cast<unsigned char>(rule.end);
    std::int64_t number = 0;
    std::size_t start = 0;
    bool pending = false;  // the line under way holds a marker in a block before this one
    const auto visited = [&](std::size_t end, bool marked) {
        const std::string_view text = data.substr(start, std::min(end - start, longest));
        ++number;
        if constexpr (std::is_same_v<decltype(visit(number, text, false)), bool>) {
            return visit(number, text, marked);
        } else {
            visit(number, text, marked);
            return true;
        }
    };
    char tail[block_size];
    for (std::size_t at = 0; at < data.size(); at += block_size) {
        const char* block = data.data() + at;
        const std::size_t length = std::min(block_size, data.size() - at);
        if (length < block_size) {
            // The bits come from a copy, padded with bytes that are neither.
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, block, length);
            block = tail;
        }
        std::uint64_t ends = bits_of_byte(block, end_byte) & bits_below(length);
        std::uint64_t markers = marker_bits(block) & bits_below(length);
        for (; ends != 0; ends &= ends - 1) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(ends));
            const std::size_t end = at + bit;
            // Taken already as the line feed of a line end, if the bytes changed under us.
            if (end < start) continue;
            const bool marked = pending || (markers & bits_below(bit)) != 0;
            markers &= ~bits_below(bit + 1);
            if (!visited(end, marked)) return;
            pending = false;
            start = rule.next_start(data.data(), end, data.size());
        }
        pending = pending || markers != 0;
    }
    if (start < data.size()) visited(data.size(), pending);
}

}  // namespace viewer
