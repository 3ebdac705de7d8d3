#include "viewer/file/line_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

namespace viewer {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t rounded_up(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

// Faults the block in before the file is read into it. The kernel's fault inside a read
// fills a large block at a fraction of the speed of a plain first touch from here.
void touch_pages(char* block, std::size_t size) {
    constexpr std::size_t small_page = 4096;
    for (std::size_t at = 0; at < size; at += small_page) block[at] = 0;
}

}  // namespace

void IndexBlockFree::operator()(char* block) const {
    if (size >= huge_page) {
        munmap(block, size);
    } else {
        delete[] block;
    }
}

IndexBlock index_block(std::size_t size, bool huge) {
    if (size < huge_page) return IndexBlock(new char[size], IndexBlockFree{size});
    size = rounded_up(size, huge_page);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (huge) (void)madvise(block, size, MADV_HUGEPAGE);  // only advice, as for the arena
#endif
    return IndexBlock(static_cast<char*>(block), IndexBlockFree{size});
}

LineArena::LineArena(std::size_t capacity) {
    if (capacity == 0) return;
    const bool huge = capacity >= huge_page;
    if (huge) capacity = rounded_up(capacity, huge_page);
    void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the block works the same, only fills more slowly.
    if (huge) (void)madvise(block, capacity, MADV_HUGEPAGE);
#endif
    data_ = static_cast<char*>(block);
    capacity_ = capacity;
    if (huge) touch_pages(data_, capacity_);
}

LineArena::LineArena(MappedFile file)
    // Never written through: the mapping is read only.
    : data_(const_cast<char*>(file.data())),
      size_(file.size()),
      capacity_(file.size()),
      file_(std::move(file)) {}

LineArena::LineArena(LineArena&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      file_(std::move(other.file_)) {}

LineArena& LineArena::operator=(LineArena&& other) noexcept {
    if (this != &other) {
        LineArena old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        file_ = std::move(other.file_);
    }
    return *this;
}

LineArena::~LineArena() {
    if (data_ && !file_.mapped()) munmap(data_, capacity_);
}

void LineArena::set_size(std::size_t size) {
    assert(size <= capacity_);
    size_ = size;
}

void LineArena::grow(std::size_t capacity) {
    assert(!file_.mapped());
    if (capacity <= capacity_) return;
    LineArena larger(capacity);
    if (size_ > 0) std::memcpy(larger.data_, data_, size_);
    larger.size_ = size_;
    *this = std::move(larger);
}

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

LinePiece::LinePiece(std::size_t expected) {
    if (expected == 0) return;
    starts_.grow(expected, 0, false);
    lengths_.grow(expected, 0, false);
    marked_.assign(expected / 64 + 1, 0);
}

// Huge pages would leave up to 2 MiB unused at the end of each array of each piece.
void LinePiece::grow() {
    const std::size_t capacity = std::max<std::size_t>(64, 2 * starts_.capacity());
    starts_.grow(capacity, count_, false);
    lengths_.grow(capacity, count_, false);
    marked_.resize(capacity / 64 + 1, 0);
}

MarkedLines::MarkedLines(std::size_t lines) : words_(lines / 64 + 2, 0), summary_(words_.size() / 64 + 1, 0) {}

void MarkedLines::place(const std::vector<std::uint64_t>& bits, std::size_t count, std::size_t at) {
    const std::size_t shift = at % 64;
    const std::size_t first = at / 64;
    const std::size_t words = (count + 63) / 64;
    for (std::size_t k = 0; k < words && k < bits.size(); ++k) {
        const std::uint64_t word = bits[k];
        if (word == 0) continue;
        words_[first + k] |= word << shift;
        if (shift != 0) words_[first + k + 1] |= word >> (64 - shift);
    }
}

void MarkedLines::summarize() {
    std::fill(summary_.begin(), summary_.end(), 0);
    for (std::size_t w = 0; w < words_.size(); ++w) {
        summary_[w / 64] |= std::uint64_t{words_[w] != 0} << (w % 64);
    }
}

namespace {

// Bits 0 to `bit` of a word.
std::uint64_t up_to(std::size_t bit) { return ~std::uint64_t{0} >> (63 - bit); }

std::size_t highest_bit(std::uint64_t word) { return 63 - static_cast<std::size_t>(std::countl_zero(word)); }

}  // namespace

std::size_t MarkedLines::last_before(std::size_t index) const {
    if (index == 0) return MarkedLines::none;
    const std::size_t last = std::min(index - 1, words_.size() * 64 - 1);
    const std::size_t word = last / 64;
    if (const std::uint64_t bits = words_[word] & up_to(last % 64)) return word * 64 + highest_bit(bits);
    if (word == 0) return MarkedLines::none;
    std::size_t group = (word - 1) / 64;
    std::uint64_t groups = summary_[group] & up_to((word - 1) % 64);
    while (groups == 0) {
        if (group == 0) return MarkedLines::none;
        groups = summary_[--group];
    }
    const std::size_t found = group * 64 + highest_bit(groups);
    return found * 64 + highest_bit(words_[found]);
}

LineStore::LineStore(LineArena arena) : arena_(std::move(arena)) {}

LineStore LineStore::from_lines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size();
    LineArena arena(total);
    std::size_t offset = 0;
    for (const auto& line : lines) {
        if (!line.empty()) std::memcpy(arena.data() + offset, line.data(), line.size());
        offset += line.size();
    }
    arena.set_size(total);

    LineStore store(std::move(arena));
    std::vector<LinePiece> pieces(1);
    LinePiece& piece = pieces.front();
    offset = 0;
    for (const auto& line : lines) {
        piece.add_line(offset, line.size(), holds_marker(line));
        collect_definitions(line, piece.definitions());
        offset += line.size();
    }
    store.join(pieces);
    return store;
}

void LineStore::join(std::vector<LinePiece>& pieces) {
    std::size_t total = 0;
    for (const LinePiece& piece : pieces) total += piece.count();
    starts_.grow(total + 1, 0, true);
    lengths_.grow(total + 1, 0, true);
    block_starts_.assign((total + lines_per_index_block - 1) / lines_per_index_block, 0);
    marked_ = MarkedLines(total);
    DistinctDefinitions definitions;

    std::size_t first = 0;
    for (LinePiece& piece : pieces) {
        const std::size_t count = piece.count();
        if (count > 0) {
            std::memcpy(starts_.data() + first, piece.starts_.data(), count * sizeof(std::uint32_t));
            std::memcpy(lengths_.data() + first, piece.lengths_.data(), count * sizeof(std::uint16_t));
        }
        // The index blocks of the store that begin in this piece.
        for (std::size_t block = (first + lines_per_index_block - 1) / lines_per_index_block;
             block * lines_per_index_block < first + count; ++block) {
            const std::size_t k = block * lines_per_index_block - first;
            const std::uint64_t checkpoint = piece.checkpoints_[k / lines_per_index_block];
            block_starts_[block] =
                checkpoint + (piece.starts_.data()[k] - static_cast<std::uint32_t>(checkpoint));
        }
        marked_.place(piece.marked_, count, first);
        for (std::size_t i = 0; i < piece.definitions_.size(); ++i) {
            definitions.add(piece.definitions_[i].view());
        }
        first += count;
        piece = LinePiece();
    }
    marked_.summarize();
    count_ = total;
    definitions_.assign(definitions.size(), {});
    for (std::size_t i = 0; i < definitions.size(); ++i) definitions_[i] = definitions[i];
}

LineNumber LineStore::last_marked_line_before(LineNumber line) const {
    if (line <= 1) return 0;
    const auto index = std::min(static_cast<std::size_t>(line - 1), count_);
    const std::size_t found = marked_.last_before(index);
    return found == MarkedLines::none ? 0 : static_cast<LineNumber>(found + 1);
}

}  // namespace viewer
