#include "viewer/line_store.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace viewer {

bool holds_marker(std::string_view line) {
    return std::memchr(line.data(), static_cast<unsigned char>(attribute_marker), line.size()) ||
           std::memchr(line.data(), static_cast<unsigned char>(definition_marker), line.size());
}

LineStore::LineStore(std::string arena) : arena_(std::move(arena)) {}

LineStore LineStore::from_lines(const std::vector<std::string>& lines) {
    std::string arena;
    for (const auto& line : lines) arena += line;
    LineStore store(std::move(arena));
    std::size_t offset = 0;
    for (const auto& line : lines) {
        store.add_line(offset, line.size());
        offset += line.size();
    }
    return store;
}

void LineStore::reserve(std::size_t lines) {
    starts_.reserve(lines);
    lengths_.reserve(lines);
}

void LineStore::add_line(std::size_t offset, std::size_t length) {
    assert(offset + length <= arena_.size());
    assert(length <= UINT16_MAX);
    starts_.push_back(offset);
    lengths_.push_back(static_cast<std::uint16_t>(length));
    if (holds_marker(std::string_view(arena_).substr(offset, length))) {
        marked_lines_.push_back(count());
    }
}

std::string_view LineStore::line(LineNumber i) const {
    if (i < 1 || i > count()) return {};
    const auto k = static_cast<std::size_t>(i - 1);
    return std::string_view(arena_).substr(starts_[k], lengths_[k]);
}

LineNumber LineStore::last_marked_line_before(LineNumber line) const {
    auto it = std::lower_bound(marked_lines_.begin(), marked_lines_.end(), line);
    return it == marked_lines_.begin() ? 0 : *std::prev(it);
}

}  // namespace viewer
