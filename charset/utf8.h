// Reading UTF-8 strictly: overlong forms, surrogates and code points past U+10FFFF start
// no character.
#pragma once

#include <cstddef>
#include <string_view>

namespace charset {

// The valid UTF-8 sequence at the front of a text: its length and its code point.
struct Utf8Character {
    std::size_t length = 0;  // 0: the text starts no valid sequence (or is empty)
    char32_t code = 0;
};

Utf8Character decode_utf8(std::string_view text);

}  // namespace charset
