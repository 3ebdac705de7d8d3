// The key decoder on arbitrary terminal input, split at arbitrary points: every key it
// gives must be in the keyboard's byte form, and nothing may stay waiting past the Esc wait.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/key_decoder.h"

namespace {

void check_keys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        const bool ordinary = key.size() == 1 && key[0] != '\0';
        const bool extended = key.size() == 2 && key[0] == '\0';
        if (!ordinary && !extended) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses where the input is cut into reads.
    const std::size_t step = data[0] % 7 + 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    console::KeyDecoder decoder;
    auto now = console::KeyClock::time_point{};
    for (std::size_t at = 0; at < input.size(); at += step) {
        check_keys(decoder.feed(input.substr(at, step), now));
        if (data[0] & 0x80) {
            now += console::lone_escape_wait * 2;
            check_keys(decoder.expire(now));
        }
    }
    now += console::lone_escape_wait * 2;
    check_keys(decoder.expire(now));
    if (decoder.partial()) __builtin_trap();
    return 0;
}
