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
    // A file dense with definitions comes here for each of them: the lookup is inline, and
    // a text that is there is found at the first place looked at.
    void add(std::string_view text) {
        if (full()) return;
        const DefinitionKey key = key_of(text);
        const std::uint8_t number = numbers_[place_of(key, spread_, place_bits)];
        if (number != 0 && keys_[number - 1u] == key) return;
        add_unplaced(text, key);
    }
    bool full() const { return count_ == most_distinct_definitions; }
    std::size_t size() const { return count_; }
    const DefinitionText& operator[](std::size_t i) const { return texts_[i]; }

private:
    // Appends `text` unless one of the texts not at their first place is it.
    void add_unplaced(std::string_view text, const DefinitionKey& key);
    // Places the keys anew, each at its place under a spread that parts them all, if one of
    // those tried does.
    void place_keys();

    // The keys are found through a small hash table, not by a walk over all of them; a
    // lookup that goes on past the first place costs a misjudged branch at every change of
    // colour, so the spread is chosen to give each key a place of its own.
    static constexpr int place_bits = 7;
    static constexpr std::size_t places = std::size_t{1} << place_bits;
    std::uint64_t spread_ = spread_of(1);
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
