#include "viewer/line_ends.h"

#include <algorithm>
#include <cstring>

namespace viewer {

namespace {

constexpr LineEndRule dos_rule{carriage_return, true};

const char* find_in(const char* from, const char* to, char byte) {
    if (from >= to) return nullptr;
    return static_cast<const char*>(
        std::memchr(from, static_cast<unsigned char>(byte), static_cast<std::size_t>(to - from)));
}

}  // namespace

LineEndRule line_end_rule_of(std::string_view, std::size_t) { return dos_rule; }

std::size_t after_line_end_near(std::string_view data, std::size_t at, std::size_t within,
                                LineEndRule rule) {
    if (at >= data.size()) return std::string_view::npos;
    const char* const begin = data.data();
    const std::size_t limit = data.size() - at < within ? data.size() : at + within;
    const char* const end = find_in(begin + at, begin + limit, rule.end);
    if (end == nullptr) return std::string_view::npos;
    return rule.next_start(begin, static_cast<std::size_t>(end - begin), data.size());
}

}  // namespace viewer
