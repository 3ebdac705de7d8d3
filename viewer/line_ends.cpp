#include "viewer/line_ends.h"

#include <cstring>

namespace viewer {

namespace {

// Looked at a slice at a time, so that the second search reads what the first one has
// just brought into the cache.
constexpr std::size_t search_slice = std::size_t{64} << 10;

const char* find_in(const char* from, const char* to, char byte) {
    if (from >= to) return nullptr;
    return static_cast<const char*>(
        std::memchr(from, static_cast<unsigned char>(byte), static_cast<std::size_t>(to - from)));
}

// The bytes before the first carriage return or end of data, and whether a carriage return
// ends them.
struct BeforeCarriageReturn {
    std::string_view bytes;
    bool found = false;
};

BeforeCarriageReturn before_carriage_return(std::string_view data) {
    for (std::size_t at = 0; at < data.size(); at += search_slice) {
        const std::string_view slice = data.substr(at, search_slice);
        const std::size_t cr = slice.find(carriage_return);
        const std::size_t end = slice.substr(0, cr).find(end_of_data);
        if (end != std::string_view::npos) return {data.substr(0, at + end), false};
        if (cr != std::string_view::npos) return {data.substr(0, at + cr), true};
    }
    return {data, false};
}

}  // namespace

// A DOS file that loads meets its first carriage return within its first `longest` + 1
// bytes; one that does not has a first line too long for either rule, unless a line feed
// ends it there. Only such a file is searched to the end of its data.
LineEndRule line_end_rule_of(std::string_view data, std::size_t longest) {
    const BeforeCarriageReturn first_line = before_carriage_return(data.substr(0, longest + 1));
    if (first_line.found || first_line.bytes.find(line_feed) == std::string_view::npos) {
        return dos_line_ends;
    }
    return before_carriage_return(data).found ? dos_line_ends : unix_line_ends;
}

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
