#include "viewer/file/line_ends.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "viewer/bits/block_bits.h"
#include "viewer/parallel/parallel_pieces.h"

namespace viewer {

namespace {

// Looked at a slice at a time, so that the second search reads what the first one has
// just brought into the cache.
constexpr std::size_t search_slice = std::size_t{64} << 10;
// A search is split in pieces done at once when each gets at least this much.
constexpr std::size_t least_search_bytes = std::size_t{4} << 20;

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

// Whether a carriage return comes before the end of data anywhere in `data`, searched in
// pieces at once: a file converted on Unix has none to end the search early.
bool holds_carriage_return(std::string_view data) {
    const std::size_t count = piece_count(data.size(), least_search_bytes);
    const std::size_t piece = (data.size() + count - 1) / count;
    const auto slice = [&](std::size_t i) {
        return data.substr(std::min(i * piece, data.size()), piece);
    };
    std::vector<BeforeCarriageReturn> found(count);
    run_pieces(count, [&](std::size_t i) { found[i] = before_carriage_return(slice(i)); });
    for (std::size_t i = 0; i < count; ++i) {
        if (found[i].found) return true;
        if (found[i].bytes.size() < slice(i).size()) return false;  // at the end of data
    }
    return false;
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
    return holds_carriage_return(data) ? dos_line_ends : unix_line_ends;
}

bool LongLineWatch::too_long(std::string_view data) {
    if (rule_ == Rule::unwatched || data.size() <= longest_) return false;
    if (rule_ == Rule::undecided) {
        const std::string_view first_line = data.substr(0, longest_ + 1);
        if (first_line.find(carriage_return) == std::string_view::npos) {
            // Without a line feed either, the first line is too long under both rules.
            if (first_line.find(line_feed) == std::string_view::npos) return true;
            rule_ = Rule::unwatched;
            return false;
        }
        rule_ = Rule::dos;
    }
    // A line may begin with the line feed of the line end before it: only a run of more
    // than `longest` + 1 bytes without a carriage return is sure to be too long.
    for (; data.size() - looked_at_ >= block_size; looked_at_ += block_size) {
        const std::uint64_t ends =
            bits_of_byte(data.data() + looked_at_, static_cast<unsigned char>(carriage_return));
        const std::size_t run_end =
            looked_at_ + (ends == 0 ? block_size : static_cast<std::size_t>(std::countr_zero(ends)));
        if (run_end - line_start_ > longest_ + 1) return true;
        if (ends != 0) {
            line_start_ = looked_at_ + block_size - static_cast<std::size_t>(std::countl_zero(ends));
        }
    }
    return false;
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
