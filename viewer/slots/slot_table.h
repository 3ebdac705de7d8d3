// The slot table: one text per foreground attribute 1..15. Its content is its state:
// empty is free, the mark "!" is reserved by an attribute code, anything else is the text
// of the colour definition that owns the slot. Entries are compared as whole texts.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace viewer {

inline constexpr int slot_count = 15;
inline constexpr std::string_view reserved_mark = "!";

struct SlotTable {
    std::array<std::string, slot_count> entries;

    // Entry of attribute 1..15.
    std::string& entry(int attribute) { return entries[static_cast<std::size_t>(attribute - 1)]; }
    const std::string& entry(int attribute) const {
        return entries[static_cast<std::size_t>(attribute - 1)];
    }
    // The first attribute whose entry equals `text`, or 0 when none does.
    int find(std::string_view text) const {
        for (int a = 1; a <= slot_count; ++a) {
            if (same_text(entry(a), text)) return a;
        }
        return 0;
    }

private:
    // The renderer looks up every definition it draws, in up to 15 entries each: texts of
    // eight or nine bytes are compared as two words, without a call to the library.
    static bool same_text(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        if (a.size() < word || a.size() > 2 * word) return a == b;
        return word_at(a, 0) == word_at(b, 0) &&
               word_at(a, a.size() - word) == word_at(b, b.size() - word);
    }
    static std::uint64_t word_at(std::string_view text, std::size_t at) {
        std::uint64_t value;
        std::memcpy(&value, text.data() + at, word);
        return value;
    }
    static constexpr std::size_t word = sizeof(std::uint64_t);
};

}  // namespace viewer
