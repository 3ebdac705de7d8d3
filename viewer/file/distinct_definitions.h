// The distinct texts of a file's colour definitions, as slot assignment needs them, gathered
// while the file is cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/grammar/colour_codes.h"
#include "viewer/slots/definition_key.h"

namespace viewer {

// A colour definition's text: the nine bytes after its 0xA2, fewer where its line ends first.
struct DefinitionText {
    static constexpr std::size_t length = definition_length;

    std::array<char, length> bytes{};
    std::uint8_t size = 0;

    std::string_view view() const { return {bytes.data(), size}; }
};

// Slot assignment gives out at most 15 slots, and of distinct definition texts at most two
// ("" and the reserved mark) can be found without one: the 18th distinct text overflows for
// certain. The texts after it change neither a slot nor the overflow, so none is kept.
inline constexpr std::size_t most_distinct_definitions = 18;

// The distinct texts of colour definitions in the order of their first appearance, up to
// the most that slot assignment can use. Kept for each piece of a file cut on several
// threads; the pieces' lists joined in file order give the list of the whole file.
class DistinctDefinitions {
public:
    // Appends `text` (at most nine bytes) unless it is there already or the list is full.
    // A file dense with definitions comes here for each of them: the lookup is inline.
    void add(std::string_view text) {
        if (full()) return;
        const DefinitionKey key = key_of(text);
        std::size_t place = place_of(key, spread, place_bits);
        for (; numbers_[place] != 0; place = (place + 1) % places) {
            if (keys_[numbers_[place] - 1u] == key) return;
        }
        append(text, key, place);
    }
    bool full() const { return count_ == most_distinct_definitions; }
    std::size_t size() const { return count_; }
    const DefinitionText& operator[](std::size_t i) const { return texts_[i]; }

private:
    // Keeps `text`, not there yet, whose search ended at the free `place`.
    void append(std::string_view text, const DefinitionKey& key, std::size_t place);

    // The keys are found through a small hash table, not by a walk over all of them.
    static constexpr int place_bits = 6;
    static constexpr std::size_t places = std::size_t{1} << place_bits;
    static constexpr std::uint64_t spread = 0xBF58476D1CE4E5B9ULL;
    std::array<DefinitionText, most_distinct_definitions> texts_{};
    std::array<DefinitionKey, most_distinct_definitions> keys_{};
    std::array<std::uint8_t, places> numbers_{};  // of the key at each place, from 1; 0 free
    static_assert(places > most_distinct_definitions, "a free place ends every search");
    std::size_t count_ = 0;
};

// Adds the texts of the colour definitions of `line`, as the definition list of the
// grammar reads them, to `definitions`.
void collect_definitions(std::string_view line, DistinctDefinitions& definitions);

}  // namespace viewer
