// The line store: every line of the loaded file, numbered from 1, without its line end.
// Lines live in one arena (the file's own bytes); a number past the last line reads as an
// empty line. Lines that hold a marker byte (0xA1 or 0xA2) are indexed, so the renderer can
// find the nearest coded line above the top line without looking at the plain ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

using LineNumber = std::int64_t;

inline constexpr char attribute_marker = '\xA1';
inline constexpr char definition_marker = '\xA2';

bool holds_marker(std::string_view line);

class LineStore {
public:
    LineStore() = default;
    // Takes the bytes that the lines will be cut from.
    explicit LineStore(std::string arena);
    // Builds a store that holds exactly these lines.
    static LineStore from_lines(const std::vector<std::string>& lines);

    // Appends the line at arena[offset, offset + length).
    void add_line(std::size_t offset, std::size_t length);
    // Reserves room for about this many lines.
    void reserve(std::size_t lines);

    LineNumber count() const { return static_cast<LineNumber>(starts_.size()); }
    // Line i (1-based); empty for i < 1 or past the last line.
    std::string_view line(LineNumber i) const;
    // The last line before `line` that holds a marker byte, or 0 when none does.
    LineNumber last_marked_line_before(LineNumber line) const;
    const std::string& arena() const { return arena_; }

private:
    std::string arena_;
    std::vector<std::uint64_t> starts_;
    std::vector<std::uint16_t> lengths_;
    std::vector<LineNumber> marked_lines_;
};

}  // namespace viewer
