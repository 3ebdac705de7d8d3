// A colour definition's text as two numbers. A file dense with definitions has every one of
// them looked up, when it is loaded and again when it is rendered: numbers compare in one
// step, where bytes take a call to the library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "viewer/grammar/colour_codes.h"

namespace viewer {

struct DefinitionKey {
    std::uint64_t head = 0;  // the first eight bytes, zero past the end
    std::uint64_t tail = 0;  // the ninth byte and the length

    bool operator==(const DefinitionKey&) const = default;
};

// Whether `text` is short enough to have a key: every definition's text is.
inline bool has_key(std::string_view text) { return text.size() <= definition_length; }

// The key of `text`, for which has_key holds.
inline DefinitionKey key_of(std::string_view text) {
    static_assert(definition_length == sizeof(std::uint64_t) + 1);
    DefinitionKey key;
    if (text.size() == definition_length) {  // a definition not cut short by its line end
        std::memcpy(&key.head, text.data(), sizeof key.head);
        key.tail = static_cast<unsigned char>(text[8]) | std::uint64_t{definition_length} << 8;
        return key;
    }
    char bytes[16] = {};
    std::memcpy(bytes, text.data(), std::min(text.size(), definition_length));
    std::memcpy(&key.head, bytes, sizeof key.head);
    key.tail = static_cast<unsigned char>(bytes[8]) | std::uint64_t{text.size()} << 8;
    return key;
}

// One of 2^bits places for `key`, spread by the odd number `multiplier`: the high bits of
// a product depend on every bit of the key.
inline std::size_t place_of(const DefinitionKey& key, std::uint64_t multiplier, int bits) {
    const std::uint64_t mixed = key.head ^ key.tail * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>((mixed * multiplier) >> (64 - bits));
}

// Odd multipliers for place_of, one for each try from 1, well spread over their 64 bits: a
// small table tries them in turn until one gives each of its keys a place of its own, so
// that a key is found in one look.
inline std::uint64_t spread_of(std::uint64_t attempt) {
    std::uint64_t z = attempt * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31)) | 1;
}

}  // namespace viewer
