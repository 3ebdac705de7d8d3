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

void collect_definitions(std::string_view line, DistinctDefinitions& definitions) {
    scan_definitions(line, [&](std::string_view text) { definitions.add(text); });
}

}  // namespace viewer
