#include "viewer/file/distinct_definitions.h"

#include <algorithm>

namespace viewer {

namespace {

// Spreads tried in turn until one parts every key: with at most 18 keys in 128 places,
// about one in three does.
constexpr int spreads_tried = 64;

}  // namespace

void DistinctDefinitions::add_unplaced(std::string_view text, const DefinitionKey& key) {
    for (std::size_t i = 0; i < count_; ++i) {
        if (keys_[i] == key) return;
    }
    DefinitionText& kept = texts_[count_];
    std::copy(text.begin(), text.end(), kept.bytes.begin());
    kept.size = static_cast<std::uint8_t>(text.size());
    keys_[count_++] = key;
    place_keys();
}

void DistinctDefinitions::place_keys() {
    for (int tried = 1;; ++tried) {
        numbers_.fill(0);
        bool parted = true;
        for (std::size_t i = 0; i < count_; ++i) {
            std::uint8_t& number = numbers_[place_of(keys_[i], spread_, place_bits)];
            // A key whose place is taken stays without one: add_unplaced's walk finds it.
            if (number != 0) {
                parted = false;
                continue;
            }
            number = static_cast<std::uint8_t>(i + 1);
        }
        if (parted || tried == spreads_tried) return;
        spread_ = spread_of(static_cast<std::uint64_t>(tried + 1));
    }
}

void collect_definitions(std::string_view line, DistinctDefinitions& definitions) {
    scan_definitions(line, [&](std::string_view text) { definitions.add(text); });
}

}  // namespace viewer
