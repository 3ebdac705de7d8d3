// The line store: every line of the loaded file, numbered from 1, without its line end.
// Lines live in one arena (the file's own bytes); a number past the last line reads as an
// empty line. Lines that hold a marker byte (0xA1 or 0xA2) are indexed, so the renderer can
// find the nearest coded line above the top line without looking at the plain ones.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/file/colour_codes.h"
#include "viewer/file/definition_key.h"
#include "viewer/file/mapped_file.h"

namespace viewer {

using LineNumber = std::int64_t;

// The longest line the viewer holds, in bytes.
inline constexpr std::size_t longest_line = 1006;

// A colour definition's text: the nine bytes after its 0xA2, fewer where its line ends first.
struct DefinitionText {
    static constexpr std::size_t length = definition_length;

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

// Memory for the index of a large file: fresh from the system, set by nobody but the kernel,
// which zeroes each page once at its first touch, and, where `huge`, in huge pages, whose
// faults are far fewer but whose last one may hold up to 2 MiB unused. Small blocks come
// from the heap. Both leave the bytes unset; throw std::bad_alloc.
struct IndexBlockFree {
    std::size_t size = 0;
    void operator()(char* block) const;
};
using IndexBlock = std::unique_ptr<char, IndexBlockFree>;
IndexBlock index_block(std::size_t size, bool huge);

// Elements left unset until they are written: the loader writes each one once, where a
// std::vector would set them all first.
template <typename T>
class UnsetArray {
public:
    T* data() { return reinterpret_cast<T*>(block_.get()); }
    const T* data() const { return reinterpret_cast<const T*>(block_.get()); }
    std::size_t capacity() const { return capacity_; }
    // Moves the first `kept` elements into a new block of `capacity` elements.
    void grow(std::size_t capacity, std::size_t kept, bool huge) {
        IndexBlock larger = index_block(capacity * sizeof(T), huge);
        if (kept > 0) std::memcpy(larger.get(), block_.get(), kept * sizeof(T));
        block_ = std::move(larger);
        capacity_ = capacity;
    }

private:
    IndexBlock block_;
    std::size_t capacity_ = 0;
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

// Adds the texts of the colour definitions of `line` to `definitions`.
void collect_definitions(std::string_view line, DistinctDefinitions& definitions);

inline constexpr std::size_t lines_per_index_block = 4096;

// The lines of one piece of the bytes, cut on a thread of its own and then joined to the
// store. Nothing is trusted to say beforehand how many lines a piece holds: its arrays
// grow as the lines come.
class LinePiece {
public:
    // Room for about `expected` lines to begin with.
    explicit LinePiece(std::size_t expected = 0);

    // Appends the line at arena[offset, offset + length): offsets only grow, each line
    // starts where the one before ended or a line end after it, and length <= UINT16_MAX.
    void add_line(std::size_t offset, std::size_t length, bool marked) {
        if (count_ == starts_.capacity()) [[unlikely]] grow();
        if (count_ % lines_per_index_block == 0) checkpoints_.push_back(offset);
        starts_.data()[count_] = static_cast<std::uint32_t>(offset);
        lengths_.data()[count_] = static_cast<std::uint16_t>(length);
        marked_[count_ / 64] |= std::uint64_t{marked} << (count_ % 64);
        ++count_;
    }
    std::size_t count() const { return count_; }
    DistinctDefinitions& definitions() { return definitions_; }

private:
    friend class LineStore;
    void grow();

    std::size_t count_ = 0;
    UnsetArray<std::uint32_t> starts_;  // the low 32 bits of each line's offset
    UnsetArray<std::uint16_t> lengths_;
    // The full offset of every 4096th line: the low 32 bits of the lines after it tell
    // their distance from it, as 4096 lines span far less than 4 GiB.
    std::vector<std::uint64_t> checkpoints_;
    std::vector<std::uint64_t> marked_;  // one bit per line that holds a marker byte
    DistinctDefinitions definitions_;
};

// One bit per line that holds a marker byte, and one bit per 64 of those that says whether
// any of them is set: the last marked line above a page is found in a few steps, however
// far above it lies.
class MarkedLines {
public:
    static constexpr std::size_t none = SIZE_MAX;

    explicit MarkedLines(std::size_t lines = 0);
    // Sets the bits of `bits` (of lines `at` on) that are set there.
    void place(const std::vector<std::uint64_t>& bits, std::size_t count, std::size_t at);
    // Brings the summary bits up to date, once the lines are placed.
    void summarize();
    // The highest index below `index` whose bit is set; `none` when none is.
    std::size_t last_before(std::size_t index) const;

private:
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> summary_;
};

class LineStore {
public:
    LineStore() = default;
    // Takes the bytes that the lines will be cut from.
    explicit LineStore(LineArena arena);
    // Builds a store that holds exactly these lines.
    static LineStore from_lines(const std::vector<std::string>& lines);

    // Takes the lines of the pieces, in order, and releases each one as it is taken; lines
    // of a piece lie in the arena, after those of the pieces before it.
    void join(std::vector<LinePiece>& pieces);

    LineNumber count() const { return static_cast<LineNumber>(count_); }
    // Line i (1-based); empty for i < 1 or past the last line. Inline: the rendition of a
    // whole file asks for every line.
    std::string_view line(LineNumber i) const {
        if (i < 1 || i > count()) return {};
        const auto k = static_cast<std::size_t>(i - 1);
        // A block spans far less than 4 GiB, so the low bits tell the distance from its start.
        const std::uint64_t block_start = block_starts_[k / lines_per_index_block];
        const std::uint32_t distance = starts_.data()[k] - static_cast<std::uint32_t>(block_start);
        return {arena_.data() + block_start + distance, lengths_.data()[k]};
    }
    // The last line before `line` that holds a marker byte, or 0 when none does.
    LineNumber last_marked_line_before(LineNumber line) const;
    // The distinct texts of the file's colour definitions in the order of their first
    // appearance, as many as slot assignment can use.
    const std::vector<DefinitionText>& definitions() const { return definitions_; }
    std::string_view arena() const { return arena_.view(); }
    // The bytes the lines are cut from, for the loader to read the file into.
    LineArena& bytes() { return arena_; }

private:
    LineArena arena_;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> block_starts_;  // the full offset of every 4096th line
    UnsetArray<std::uint32_t> starts_;
    UnsetArray<std::uint16_t> lengths_;
    MarkedLines marked_;
    std::vector<DefinitionText> definitions_;
};

}  // namespace viewer
