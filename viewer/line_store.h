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

// Memory for the index of a large file: fresh from the system, set by nobody but the kernel,
// which zeroes each page once at its first touch, and in huge pages, whose faults are far
// fewer. Small blocks come from the heap. Both leave the bytes unset; throw std::bad_alloc.
struct IndexBlockFree {
    std::size_t size = 0;
    void operator()(char* block) const;
};
using IndexBlock = std::unique_ptr<char, IndexBlockFree>;
IndexBlock index_block(std::size_t size);

// Elements left unset until they are written: the loader writes each one once, where a
// std::vector would set them all first or check its size at every push.
template <typename T>
class UnsetArray {
public:
    T* data() { return reinterpret_cast<T*>(block_.get()); }
    const T* data() const { return reinterpret_cast<const T*>(block_.get()); }
    std::size_t capacity() const { return capacity_; }
    // Moves the first `kept` elements into a new block of `capacity` elements.
    void grow(std::size_t capacity, std::size_t kept) {
        IndexBlock larger = index_block(capacity * sizeof(T));
        if (kept > 0) std::memcpy(larger.get(), block_.get(), kept * sizeof(T));
        block_ = std::move(larger);
        capacity_ = capacity;
    }

private:
    IndexBlock block_;
    std::size_t capacity_ = 0;
};

class LineStore {
    // Starts are kept as the low 32 bits of their offsets, each block of lines with the full
    // offset of its first line, which halves the index of a large file.
    static constexpr std::size_t lines_per_block = 4096;

public:
    // Writes the lines of one piece of a large file, which is cut on several threads at
    // once: the store has made room for every line of every piece, so each piece writes its
    // own lines in place, and keeps the few lines with markers until the pieces are joined.
    class PieceWriter {
    public:
        // Room was made for all lines at once.
        void make_room(std::size_t) {}
        void add_line(std::size_t offset, std::size_t length, LineMarkers markers) {
            assert(next_ < end_);
            assert(offset + length <= arena_.size() && length <= UINT16_MAX);
            const std::size_t k = next_++;
            if (k % lines_per_block == 0) block_starts_[k / lines_per_block] = offset;
            starts_[k] = static_cast<std::uint32_t>(offset);
            lengths_[k] = static_cast<std::uint16_t>(length);
            if (markers.attribute | markers.definition) marked_.push_back(count());
            if (markers.definition) {
                definition_lines_.push_back(count());
                append_definitions(arena_.substr(offset, length), definitions_);
            }
        }
        // The lines of the whole store up to the last one written here.
        LineNumber count() const { return static_cast<LineNumber>(next_); }
        bool complete() const { return next_ == end_; }

    private:
        friend class LineStore;

        std::string_view arena_;
        std::uint32_t* starts_ = nullptr;
        std::uint16_t* lengths_ = nullptr;
        std::uint64_t* block_starts_ = nullptr;
        std::size_t next_ = 0;  // index of the next line to write
        std::size_t end_ = 0;   // one past the index of the piece's last line
        std::vector<LineNumber> marked_;
        std::vector<LineNumber> definition_lines_;
        std::vector<DefinitionText> definitions_;
    };

    LineStore() = default;
    // Takes the bytes that the lines will be cut from.
    explicit LineStore(LineArena arena);
    // Builds a store that holds exactly these lines.
    static LineStore from_lines(const std::vector<std::string>& lines);

    // Reserves room for about this many lines.
    void reserve(std::size_t lines);
    // Makes room for `more` lines after the last: add_line itself checks for none, as the
    // loader adds a line every few dozen bytes and asks for room once per block of them.
    void make_room(std::size_t more) {
        if (more > starts_.capacity() - count_ || more > marked_lines_.capacity() - marked_count_) {
            grow_room(more);
        }
    }
    // Appends the line at arena[offset, offset + length); offsets only grow. The caller has
    // made room for it and found out already which marker bytes it holds. Inline and
    // without a branch on the markers: the loader calls it per line.
    void add_line(std::size_t offset, std::size_t length, LineMarkers markers) {
        assert(offset + length <= arena_.size());
        assert(length <= UINT16_MAX);
        assert(count_ < starts_.capacity() && marked_count_ < marked_lines_.capacity());
        if (count_ % lines_per_block == 0) block_starts_.push_back(offset);
        assert(offset >= block_starts_.back() && offset - block_starts_.back() <= UINT32_MAX);
        starts_.data()[count_] = static_cast<std::uint32_t>(offset);
        lengths_.data()[count_] = static_cast<std::uint16_t>(length);
        ++count_;
        assert(markers.attribute == markers_of(arena().substr(offset, length)).attribute);
        assert(markers.definition == markers_of(arena().substr(offset, length)).definition);
        // Written for every line, kept for a marked one.
        marked_lines_.data()[marked_count_] = static_cast<LineNumber>(count_);
        marked_count_ += static_cast<std::size_t>(markers.attribute | markers.definition);
        if (markers.definition) add_definitions_of(offset, length);
    }

    // Makes room for exactly the lines of the pieces, pieces[i] lines for the i-th, and
    // returns a writer for each; the store has no lines until they are joined.
    std::vector<PieceWriter> open_pieces(const std::vector<std::size_t>& pieces);
    // Takes the lines of the first `used` pieces, which have written all of theirs.
    void join_pieces(std::vector<PieceWriter>& pieces, std::size_t used);

    LineNumber count() const { return static_cast<LineNumber>(count_); }
    // Line i (1-based); empty for i < 1 or past the last line. Inline: the rendition of a
    // whole file asks for every line.
    std::string_view line(LineNumber i) const {
        if (i < 1 || i > count()) return {};
        const auto k = static_cast<std::size_t>(i - 1);
        // A block spans far less than 4 GiB, so the low bits tell the distance from its start.
        const std::uint64_t block_start = block_starts_[k / lines_per_block];
        const std::uint32_t distance = starts_.data()[k] - static_cast<std::uint32_t>(block_start);
        return {arena_.data() + block_start + distance, lengths_.data()[k]};
    }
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
    // Appends the texts of the colour definitions of `line` to `definitions`.
    static void append_definitions(std::string_view line, std::vector<DefinitionText>& definitions);
    void grow_room(std::size_t more);
    // The line just added at arena[offset, offset + length) holds a 0xA2.
    void add_definitions_of(std::size_t offset, std::size_t length);

    LineArena arena_;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> block_starts_;
    UnsetArray<std::uint32_t> starts_;
    UnsetArray<std::uint16_t> lengths_;
    std::size_t marked_count_ = 0;
    UnsetArray<LineNumber> marked_lines_;
    std::vector<LineNumber> definition_lines_;
    std::vector<DefinitionText> definitions_;
};

}  // namespace viewer
