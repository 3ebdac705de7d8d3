#include "viewer/file/distinct_definitions.h"

#include <algorithm>

namespace viewer {

void DistinctDefinitions::append(std::string_view text, const DefinitionKey& key,
                                 std::size_t place) {
    DefinitionText& kept = texts_[count_];
    std::copy(text.begin(), text.end(), kept.bytes.begin());
    kept.size = static_cast<std::uint8_t>(text.size());
    keys_[count_++] = key;
    numbers_[place] = static_cast<std::uint8_t>(count_);
}

// Attribute codes mean nothing here: an 0xA2 right after an 0xA1 opens a definition too,
// and one inside the text of the definition before belongs to that text.
void collect_definitions(std::string_view line, DistinctDefinitions& definitions) {
    for (std::size_t at = line.find(definition_marker); at != std::string_view::npos;
         at = line.find(definition_marker, at + 1 + definition_length)) {
        definitions.add(definition_text(line.substr(at + 1)));
    }
}

}  // namespace viewer
