#include "console/key_decoder.h"

#include <array>
#include <optional>


namespace console {

namespace {

constexpr char escape = '\x1b';

// What the bytes at the front of the input mean: `length` bytes make `key` (empty when
// they are swallowed); a length of 0 means the input ends inside a sequence.
struct Match {
    std::size_t length = 0;
    std::string key;
};

const Match partial_match{};

std::string extended(int scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
}

namespace scan {
constexpr int home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79, down = 80,
              page_down = 81, insert = 82, del = 83, f1 = 59, f6 = 64, f11 = 133, f12 = 134,
              shift_tab = 15, alt_1 = 120;
}  // namespace scan

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

// Cursor and editing keys named by the final byte of a CSI or SS3 sequence.
std::string letter_key(char final) {
    switch (final) {
        case 'A': case 'a': return extended(scan::up);
        case 'B': case 'b': return extended(scan::down);
        case 'C': case 'c': return extended(scan::right);
        case 'D': case 'd': return extended(scan::left);
        case 'H': return extended(scan::home);
        case 'F': return extended(scan::end);
        case 'P': return extended(scan::f1);
        case 'Q': return extended(scan::f1 + 1);
        case 'R': return extended(scan::f1 + 2);
        case 'S': return extended(scan::f1 + 3);
        default: return {};
    }
}

// The keys of the "~" forms (and rxvt's "^", "@", "$" forms), by their first parameter.
std::string numbered_key(int number) {
    switch (number) {
        case 1: case 7: return extended(scan::home);
        case 2: return extended(scan::insert);
        case 3: return extended(scan::del);
        case 4: case 8: return extended(scan::end);
        case 5: return extended(scan::page_up);
        case 6: return extended(scan::page_down);
        case 23: return extended(scan::f11);
        case 24: return extended(scan::f12);
        default: break;
    }
    if (number >= 11 && number <= 15) return extended(scan::f1 + number - 11);
    if (number >= 17 && number <= 21) return extended(scan::f6 + number - 17);
    return {};
}

std::optional<int> first_number(std::string_view parameters) {
    int number = 0;
    std::size_t digits = 0;
    while (digits < parameters.size() && parameters[digits] >= '0' && parameters[digits] <= '9') {
        number = number * 10 + (parameters[digits] - '0');
        if (number > 9999) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return number;
}

std::string csi_key(std::string_view parameters, std::string_view intermediates, char final) {
    // Private markers start replies and mouse reports, never keys.
    if (!parameters.empty() && !(parameters[0] >= '0' && parameters[0] <= ';')) return {};
    if (!intermediates.empty()) return {};
    if (final == '~' || final == '^' || final == '@' || final == '$') {
        const auto number = first_number(parameters);
        return number ? numbered_key(*number) : std::string{};
    }
    if (final == 'Z') return extended(scan::shift_tab);
    return letter_key(final);
}

// ESC [ ...: parameters, intermediates, one final byte. rxvt ends its shifted forms with
// "$", which is an intermediate byte elsewhere, so a "$" right after the digits ends here.
Match match_csi(std::string_view input) {
    if (input.size() < 3) return partial_match;
    if (input[2] == '[') {  // the Linux console's F1..F5
        if (input.size() < 4) return partial_match;
        const char c = input[3];
        return {4, c >= 'A' && c <= 'E' ? extended(scan::f1 + (c - 'A')) : std::string{}};
    }
    std::size_t i = 2;
    while (i < input.size() && is_parameter(input[i])) ++i;
    const std::size_t parameters_end = i;
    if (i < input.size() && input[i] == '$' && i > 2) {
        return {i + 1, csi_key(input.substr(2, i - 2), {}, '$')};
    }
    while (i < input.size() && is_intermediate(input[i])) ++i;
    if (i == input.size()) return partial_match;
    if (!is_final(input[i])) return {i, {}};  // broken off: swallowed up to the break
    return {i + 1, csi_key(input.substr(2, parameters_end - 2),
                           input.substr(parameters_end, i - parameters_end), input[i])};
}

// ESC O ...: one final byte, sometimes after modifier digits.
Match match_ss3(std::string_view input) {
    std::size_t i = 2;
    while (i < input.size() && is_parameter(input[i])) ++i;
    if (i == input.size()) return partial_match;
    if (!is_final(input[i])) return {i, {}};
    const char final = input[i];
    if (final == 'M') return {i + 1, "\r"};  // keypad Enter
    return {i + 1, letter_key(final)};
}

// Alt with a letter or a digit gives the key's Alt scan code.
std::string alt_key(char c) {
    static constexpr std::array<std::uint8_t, 26> letter_scan{
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (c >= 'a' && c <= 'z') return extended(letter_scan[c - 'a']);
    if (c >= 'A' && c <= 'Z') return extended(letter_scan[c - 'A']);
    if (c >= '1' && c <= '9') return extended(scan::alt_1 + (c - '1'));
    if (c == '0') return extended(scan::alt_1 + 9);
    return {};
}

Match match_escape(std::string_view input) {
    if (input.size() < 2) return partial_match;
    switch (input[1]) {
        case '[': return match_csi(input);
        case 'O': return match_ss3(input);
        case escape: {
            if (input.size() < 3) return partial_match;
            if (input[2] != '[' && input[2] != 'O') return {1, "\x1b"};
            Match inner = match_escape(input.substr(1));
            if (inner.length == 0) return partial_match;
            return {inner.length + 1, std::move(inner.key)};
        }
        default: return {2, alt_key(input[1])};
    }
}

// A typed character becomes the byte of the upper half whose form in `glyphs` it is.
Match match_utf8(std::string_view input, const charset::GlyphTable& glyphs) {
    const auto lead = static_cast<unsigned char>(input[0]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return {1, {}};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == input.size()) return partial_match;
        const auto next = static_cast<unsigned char>(input[i]);
        if ((next & 0xC0) != 0x80) return {i, {}};
    }
    const std::string_view typed = input.substr(0, length);
    for (std::size_t byte = 0x80; byte < glyphs.size(); ++byte) {
        if (glyphs[byte].text() == typed) return {length, std::string(1, static_cast<char>(byte))};
    }
    return {length, {}};
}

Match match_key(std::string_view input, const charset::GlyphTable& glyphs) {
    const auto byte = static_cast<unsigned char>(input[0]);
    if (byte == static_cast<unsigned char>(escape)) return match_escape(input);
    if (byte >= 0x80) return match_utf8(input, glyphs);
    if (byte == 0x7F) return {1, "\x08"};
    if (byte == 0x00) return {1, extended(3)};  // Ctrl-@, as Ctrl-2 gives it
    return {1, std::string(1, static_cast<char>(byte))};
}

}  // namespace

std::vector<std::string> KeyDecoder::feed(std::string_view bytes, KeyClock::time_point now) {
    if (pending_.empty()) pending_since_ = now;
    pending_ += bytes;
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < pending_.size()) {
        Match match = match_key(std::string_view(pending_).substr(start), text_glyphs_);
        if (match.length == 0) break;
        if (!match.key.empty()) keys.push_back(std::move(match.key));
        start += match.length;
    }
    // A sequence that began in these bytes waits from now; one still unfinished from an
    // earlier read keeps its time.
    if (start > 0) pending_since_ = now;
    pending_.erase(0, start);
    return keys;
}

std::vector<std::string> KeyDecoder::expire(KeyClock::time_point now) {
    if (pending_.empty() || now < deadline()) return {};
    std::vector<std::string> keys;
    if (pending_.find_first_not_of(escape) == std::string::npos) {
        keys.assign(pending_.size(), std::string(1, escape));
    }
    pending_.clear();
    return keys;
}

}  // namespace console
