#include "viewer/search/line_matcher.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "console/cp437_text.h"
#include "viewer/grammar/colour_codes.h"

namespace viewer {

namespace {

// Compares equal to no character of a text.
constexpr char32_t never_visible = 0xFFFFFFFF;

bool holds_capital(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) { return small_letter(c) != c; });
}

// How often a character turns up in German prose, roughly, per thousand characters; the
// rarest character of a text decides which lines are looked at closely.
int commonness(char32_t c) {
    static constexpr int small_letters[26] = {
        65, 19, 30, 51, 174, 17, 30, 48, 76, 3, 12, 34, 25,  // a..m
        98, 25, 8, 1, 70, 73, 62, 42, 7, 19, 1, 1, 11,       // n..z
    };
    if (c >= 'a' && c <= 'z') return small_letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return small_letters[c - 'A'] / 8 + 1;
    if (c == ' ') return 150;
    if (c >= '0' && c <= '9') return 5;
    if (c == U'\u00E4' || c == U'\u00F6' || c == U'\u00FC') return 5;
    return 2;
}

}  // namespace

const ByteGlyphs& cp437_glyphs() {
    static const ByteGlyphs glyphs = [] {
        ByteGlyphs table{};
        for (int byte = 0; byte < 256; ++byte) {
            table[static_cast<std::size_t>(byte)] =
                console::cp437_to_unicode(static_cast<std::uint8_t>(byte));
        }
        return table;
    }();
    return glyphs;
}

char32_t small_letter(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    // Latin-1's capitals, the multiplication sign among them aside.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Greek capitals; U+03A2 is no letter.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    return c;
}

LineMatcher::LineMatcher(std::u32string_view text, const ByteGlyphs& glyphs)
    : case_sensitive_(holds_capital(text)), glyphs_(glyphs) {
    const auto key_of = [&](char32_t c) { return case_sensitive_ ? c : small_letter(c); };
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
        byte_keys_[byte] = is_marker(static_cast<char>(byte)) ? never_visible : key_of(glyphs[byte]);
    }
    for (const char32_t c : text) keys_ += key_of(c);
    choose_anchor([&](unsigned char byte) { return static_cast<double>(commonness(glyphs[byte])); });
}

void LineMatcher::fit_anchor_to(const ByteCounts& counts) {
    // The guess from prose breaks ties among bytes the sample never saw.
    choose_anchor([&](unsigned char byte) {
        return static_cast<double>(counts[byte]) + commonness(glyphs_[byte]) * 1e-3;
    });
}

void LineMatcher::choose_anchor(const std::function<double(unsigned char)>& weight_of) {
    double rarest = -1;
    for (std::size_t at = 0; at < keys_.size(); ++at) {
        double weight = 0;
        std::vector<unsigned char> bytes;
        for (std::size_t byte = 0; byte < byte_keys_.size(); ++byte) {
            if (byte_keys_[byte] != keys_[at]) continue;
            bytes.push_back(static_cast<unsigned char>(byte));
            weight += weight_of(static_cast<unsigned char>(byte));
        }
        if (rarest < 0 || weight < rarest) {
            rarest = weight;
            anchor_ = at;
            anchor_bytes_ = std::move(bytes);
        }
    }
}

std::string_view LineMatcher::visible_bytes(std::string_view line, std::string& buffer) const {
    if (!holds_marker(line)) return line;
    buffer.clear();
    scan_codes(
        line, [&](std::string_view text) { buffer += text; }, [](const ColourCode&) {});
    return buffer;
}

bool LineMatcher::matches_at(std::string_view visible, std::size_t at) const {
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (byte_keys_[static_cast<unsigned char>(visible[at + k])] != keys_[k]) return false;
    }
    return true;
}

// A match puts one of the anchor's bytes at the anchor's place, so only the places where
// memchr finds one are tried.
bool LineMatcher::holds_text(std::string_view visible) const {
    const std::size_t size = visible.size();
    if (size < keys_.size()) return false;
    for (const unsigned char byte : anchor_bytes_) {
        const char* at = visible.data() + anchor_;
        const char* const end = visible.data() + (size - keys_.size() + anchor_ + 1);
        while (at < end) {
            const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at));
            if (!found) break;
            const auto place = static_cast<const char*>(found);
            if (matches_at(visible, static_cast<std::size_t>(place - visible.data()) - anchor_)) {
                return true;
            }
            at = place + 1;
        }
    }
    return false;
}

bool LineMatcher::matches(std::string_view line) const {
    return matches(line, holds_marker(line));
}

bool LineMatcher::matches(std::string_view line, bool coded) const {
    if (keys_.empty() || line.size() < keys_.size()) return false;
    if (!coded) return holds_text(line);
    // A visible character is a byte of the line itself: a coded line without any byte that
    // can stand at the anchor needs no copy without its codes.
    const bool candidate = std::any_of(anchor_bytes_.begin(), anchor_bytes_.end(), [&](unsigned char b) {
        return std::memchr(line.data(), b, line.size()) != nullptr;
    });
    if (!candidate) return false;
    std::string buffer;
    return holds_text(visible_bytes(line, buffer));
}

std::vector<VisibleRange> LineMatcher::matches_in(std::string_view line) const {
    std::vector<VisibleRange> found;
    if (keys_.empty()) return found;
    std::string buffer;
    const std::string_view visible = visible_bytes(line, buffer);
    for (std::size_t at = 0; at + keys_.size() <= visible.size();) {
        if (matches_at(visible, at)) {
            found.push_back({at, keys_.size()});
            at += keys_.size();
        } else {
            ++at;
        }
    }
    return found;
}

}  // namespace viewer
