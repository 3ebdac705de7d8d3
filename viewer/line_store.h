// The line store: every line of the loaded file, numbered from 1, without its line end.
// Lines live in one arena (the file's own bytes); a number past the last line reads as an
// empty line. Lines that hold a marker byte (0xA1 or 0xA2) are indexed, so the renderer can
// find the nearest coded line above the top line without looking at the plain ones.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/mapped_file.h"

namespace viewer {

using LineNumber = std::int64_t;

inline constexpr char attribute_marker = '\xA1';
inline constexpr char definition_marker = '\xA2';

bool holds_marker(std::string_view line);

// Which marker bytes a line holds.
struct LineMarkers {
    bool attribute = false;   // 0xA1
    bool definition = false;  // 0xA2
};

LineMarkers markers_of(std::string_view line);

// A colour definition's text: the nine bytes after its 0xA2, fewer where its line ends first.
struct DefinitionText {
    static constexpr std::size_t length = 9;

    std::array<char, length> bytes{};
    std::uint8_t size = 0;

    std::string_view view() const { return {bytes.data(), size}; }
};

// The bytes the lines are cut from: a regular file's own mapping, or one block of memory,
// not zeroed, that a whole file is read into. Large blocks ask for huge pages, which makes
// filling them several times faster.
class LineArena {
public:
    LineArena() = default;
    // Throws std::bad_alloc when the memory is not to be had.
    explicit LineArena(std::size_t capacity);
    // The mapped file's bytes, all of them the content. They are read only: data() is not
    // to be written through, and the arena does not grow.
    explicit LineArena(MappedFile file);
    LineArena(LineArena&& other) noexcept;
    LineArena& operator=(LineArena&& other) noexcept;
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;
    ~LineArena();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // The first `size` bytes (at most the capacity) are the content.
    void set_size(std::size_t size);
    // Moves the content into a block of at least `capacity` bytes.
    void grow(std::size_t capacity);
    std::string_view view() const { return {data_, size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    MappedFile file_;  // holds data_ when it is mapped
};

class LineStore {
public:
    LineStore() = default;
    // Takes the bytes that the lines will be cut from.
    explicit LineStore(LineArena arena);
    // Builds a store that holds exactly these lines.
    static LineStore from_lines(const std::vector<std::string>& lines);

    // Appends the line at arena[offset, offset + length); offsets only grow. The caller has
    // found out already which marker bytes it holds. Inline: the loader calls it per line.
    void add_line(std::size_t offset, std::size_t length, LineMarkers markers) {
        assert(offset + length <= arena_.size());
        assert(length <= UINT16_MAX);
        if (lengths_.size() % lines_per_block == 0) block_starts_.push_back(offset);
        assert(offset >= block_starts_.back() && offset - block_starts_.back() <= UINT32_MAX);
        starts_.push_back(static_cast<std::uint32_t>(offset - block_starts_.back()));
        lengths_.push_back(static_cast<std::uint16_t>(length));
        assert(markers.attribute == markers_of(arena().substr(offset, length)).attribute);
        assert(markers.definition == markers_of(arena().substr(offset, length)).definition);
        if (markers.attribute || markers.definition) marked_lines_.push_back(count());
        if (markers.definition) add_definitions_of(offset, length);
    }
    // Reserves room for about this many lines.
    void reserve(std::size_t lines);

    LineNumber count() const { return static_cast<LineNumber>(lengths_.size()); }
    // Line i (1-based); empty for i < 1 or past the last line.
    std::string_view line(LineNumber i) const;
    // The last line before `line` that holds a marker byte, or 0 when none does.
    LineNumber last_marked_line_before(LineNumber line) const;
    // The numbers of the lines that hold a 0xA2, in order.
    const std::vector<LineNumber>& definition_lines() const { return definition_lines_; }
    // The texts of the colour definitions of all lines, in order. They are kept while the
    // lines are cut and still in the processor's cache: slot assignment, which needs them
    // after the whole file, would otherwise read a line far apart from the last each time.
    const std::vector<DefinitionText>& definitions() const { return definitions_; }
    std::string_view arena() const { return arena_.view(); }
    // The bytes the lines are cut from, for the loader to read the file into while it adds
    // the lines that have arrived.
    LineArena& bytes() { return arena_; }

private:
    // Starts are kept as 32-bit distances from the start of their block of lines, which
    // halves the index of a large file.
    static constexpr std::size_t lines_per_block = 4096;

    // The line just added at arena[offset, offset + length) holds a 0xA2.
    void add_definitions_of(std::size_t offset, std::size_t length);

    LineArena arena_;
    std::vector<std::uint64_t> block_starts_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint16_t> lengths_;
    std::vector<LineNumber> marked_lines_;
    std::vector<LineNumber> definition_lines_;
    std::vector<DefinitionText> definitions_;
};

}  // namespace viewer
