// What each key of the viewer does, in one table that the help screen and --help both
// show, so that the two never tell different stories.
#pragma once

#include <span>
#include <string_view>

namespace viewer {

struct KeyHelp {
    std::string_view keys;     // code page 437, at most key_help_width characters
    std::string_view meaning;  // code page 437, at most meaning_width characters
};

inline constexpr std::size_t key_help_width = 27;
inline constexpr std::size_t meaning_width = 45;

// The keys in the order they are told.
std::span<const KeyHelp> key_help();

}  // namespace viewer
