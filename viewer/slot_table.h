// The slot table: one text per foreground attribute 1..15. Its content is its state:
// empty is free, the mark "!" is reserved by an attribute code, anything else is the text
// of the colour definition that owns the slot. Entries are compared as whole texts.
#pragma once

#include <array>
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
            if (entry(a) == text) return a;
        }
        return 0;
    }
};

}  // namespace viewer
