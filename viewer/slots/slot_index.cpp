#include "viewer/slots/slot_index.h"

namespace viewer {

SlotIndex::SlotIndex(const SlotTable& slots) : slots_(slots) {
    for (int attempt = 1; attempt <= tries && !perfect_; ++attempt) {
        perfect_ = place_entries(spread_of(static_cast<std::uint64_t>(attempt)));
    }
}

int SlotIndex::walk(std::string_view text) const { return slots_.find(text); }

bool SlotIndex::place_entries(std::uint64_t multiplier) {
    places_ = {};
    multiplier_ = multiplier;
    for (int attribute = 1; attribute <= slot_count; ++attribute) {
        const std::string& text = slots_.entry(attribute);
        // Longer than a definition: only a text as long, which find does not look up
        // here, can equal it.
        if (!has_key(text)) continue;
        const DefinitionKey key = key_of(text);
        Place& place = places_[place_of(key, multiplier, place_bits)];
        if (place.attribute == 0) {
            place = {key, attribute};
        } else if (place.key != key) {
            return false;
        }
        // The same text again (free entries, reserved ones) keeps the first attribute.
    }
    return true;
}

}  // namespace viewer
