/*
 * Turns bytes into a base64 data: URL in one string, packing three bytes at a time into a 24-bit
 * group that is appended as four digits.
 */
#include "viewer/render/data_url.h"

#include <algorithm>
#include <cstdint>

namespace viewer {

namespace {

constexpr std::string_view base64_digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes as four digits; `count` of the three are there, the rest shows as "=".
void append_group(std::uint32_t group, std::size_t count, std::string& out) {
    for (std::size_t digit = 0; digit < 4; ++digit) {
        const auto value = (group >> (18 - 6 * digit)) & 0x3F;
        // A group of n bytes fills n + 1 digits: the single byte 0x4D makes the group 0x4D0000,
        // whose digits 19 and 16 give "TQ==".
        out += digit <= count ? base64_digits[value] : '=';
    }
}

}  // namespace

std::string data_url(std::string_view media_type, std::string_view bytes) {
    std::string url = "data:" + std::string(media_type) + ";base64,";
    url.reserve(url.size() + (bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            // Without the cast, a byte from 0x80 up could sign-extend over the bytes already in
            // the group.
            const auto byte = i < count ? static_cast<std::uint8_t>(bytes[at + i]) : 0u;
            group = group << 8 | byte;
        }
        append_group(group, count, url);
    }
    return url;
}

}  // namespace viewer
