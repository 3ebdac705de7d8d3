/*
 * Finds the nearest marked line above an index by testing the index's own word, then skipping
 * empty words through the summary, which goes stale on set and grow, so summarize must run between
 * those and last_before.
 */
#include "viewer/file/marked_lines.h"

#include <algorithm>
#include <bit>

namespace viewer {

MarkedLines::MarkedLines(std::size_t lines) : words_(lines / 64 + 1, 0), summary_(words_.size() / 64 + 1, 0) {}

void MarkedLines::grow(std::size_t lines) {
    words_.resize(std::max(words_.size(), lines / 64 + 1), 0);
}

void MarkedLines::summarize() {
    summary_.assign(words_.size() / 64 + 1, 0);
    for (std::size_t w = 0; w < words_.size(); ++w) {
        summary_[w / 64] |= std::uint64_t{words_[w] != 0} << (w % 64);
    }
}

namespace {

// Bits 0 to `bit` of a word.
std::uint64_t up_to(std::size_t bit) { return ~std::uint64_t{0} >> (63 - bit); }

std::size_t highest_bit(std::uint64_t word) { return 63 - static_cast<std::size_t>(std::countl_zero(word)); }

}  // namespace

std::size_t MarkedLines::last_before(std::size_t index) const {
    if (index == 0) return MarkedLines::none;
    // An index past the room starts at the last bit held.
    const std::size_t last = std::min(index - 1, words_.size() * 64 - 1);
    const std::size_t word = last / 64;
    if (const std::uint64_t bits = words_[word] & up_to(last % 64)) return word * 64 + highest_bit(bits);
    if (word == 0) return MarkedLines::none;
    std::size_t group = (word - 1) / 64;
    // For index 200, bits 0 to 7 of word 3 came up empty, so only words 0 to 2 remain.
    std::uint64_t groups = summary_[group] & up_to((word - 1) % 64);
    while (groups == 0) {
        if (group == 0) return MarkedLines::none;
        groups = summary_[--group];
    }
    const std::size_t found = group * 64 + highest_bit(groups);
    // A current summary bit guarantees a nonzero word here, which highest_bit needs.
    return found * 64 + highest_bit(words_[found]);
}

}  // namespace viewer
