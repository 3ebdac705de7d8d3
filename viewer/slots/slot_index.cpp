#include "viewer/slots/slot_index.h"

namespace viewer {

namespace {

// Odd multipliers, one for each try, well spread over their 64 bits.
std::uint64_t multiplier_of(std::uint64_t attempt) {
    std::uint64_t z = attempt * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31)) | 1;
}

}  // namespace

SlotIndex::SlotIndex(const SlotTable& slots) : slots_(slots) {
    for (int attempt = 1; attempt <= tries && !perfect_; ++attempt) {
        perfect_ = place_entries(multiplier_of(static_cast<std::uint64_t>(attempt)));
    }
}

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
