// The slots of a table found by text in one look. The renditions of a file look up every
// colour definition in it, millions in a dense file, where a walk over the fifteen entries
// costs more than all else that a definition takes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "viewer/slots/definition_key.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

class SlotIndex {
public:
    // `slots` must stay as it is while the index is used.
    explicit SlotIndex(const SlotTable& slots);

    // The first attribute whose entry equals `text`, or 0 when none does: SlotTable::find.
    // Inline but for the walk, which stays out of line: a definition takes a few steps here,
    // where the walk, inlined into each caller, would cost more than those steps.
    int find(std::string_view text) const {
        if (!perfect_ || !has_key(text)) [[unlikely]] return walk(text);
        const DefinitionKey key = key_of(text);
        const Place& place = places_[place_of(key, multiplier_, place_bits)];
        return place.key == key ? place.attribute : 0;
    }

private:
    // SlotTable::find on the table itself.
    [[gnu::noinline]] int walk(std::string_view text) const;

    // With 64 places, fifteen texts find a multiplier that gives each a place of its own
    // in about five tries.
    static constexpr int place_bits = 6;
    static constexpr int tries = 256;

    struct Place {
        DefinitionKey key;
        int attribute = 0;  // none: no text is found here
    };

    // Places every entry by `multiplier`; false when two texts fall on one place.
    bool place_entries(std::uint64_t multiplier);

    const SlotTable& slots_;
    std::array<Place, std::size_t{1} << place_bits> places_{};
    std::uint64_t multiplier_ = 1;
    // False when no multiplier was found: find walks the entries.
    bool perfect_ = false;
};

}  // namespace viewer
