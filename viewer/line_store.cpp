/*
 * Keeps a text as offsets and lengths into one block of bytes, next to the numbers of the lines
 * with markers and the texts of their colour definitions. Lines arrive one by one through
 * make_room and add_line, as in from_lines, or in bulk: open_pieces sizes the arrays, the writers
 * fill their own stretches, and join_pieces gathers what they kept aside. Both ways have to leave
 * the marked line numbers ascending, since last_marked_line_before searches them by halves.
 */
#include "viewer/line_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

namespace viewer {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

// 3 MiB in units of 2 MiB gives 4 MiB; a whole multiple stays as it is.
std::size_t rounded_up(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

// Faults the block in before the file is read into it. The kernel's fault inside a read
// fills a large block at a fraction of the speed of a plain first touch from here.
void touch_pages(char* block, std::size_t size) {
    constexpr std::size_t small_page = 4096;
    // One write per page is enough to fault it in. It overwrites content, so it is only for a
    // block that holds none yet.
    for (std::size_t at = 0; at < size; at += small_page) block[at] = 0;
}

}  // namespace

LineMarkers markers_of(std::string_view line) {
    if (line.empty()) return {};  // an empty view may carry no pointer for memchr
    return {
        std::memchr(line.data(), static_cast<unsigned char>(attribute_marker), line.size()) !=
            nullptr,
        std::memchr(line.data(), static_cast<unsigned char>(definition_marker), line.size()) !=
            nullptr,
    };
}

bool holds_marker(std::string_view line) {
    const LineMarkers markers = markers_of(line);
    return markers.attribute || markers.definition;
}

void IndexBlockFree::operator()(char* block) const {
    // The same threshold as in index_block decides how the block was got. A mapped block carries
    // its rounded size, so munmap covers all of it.
    if (size >= huge_page) {
        munmap(block, size);
    } else {
        delete[] block;
    }
}

IndexBlock index_block(std::size_t size) {
    if (size < huge_page) return IndexBlock(new char[size], IndexBlockFree{size});
    size = rounded_up(size, huge_page);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)madvise(block, size, MADV_HUGEPAGE);  // only advice, as for the arena
#endif
    return IndexBlock(static_cast<char*>(block), IndexBlockFree{size});
}

LineArena::LineArena(std::size_t capacity) {
    // An empty arena keeps a null pointer, which the destructor skips.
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

// Members are initialised in the order they are declared, file_ last, so the pointer and the size
// are read before the file is moved from.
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
        // Takes over the old block and releases it at the end of this scope, whether it was memory
        // or a mapped file.
        LineArena old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        file_ = std::move(other.file_);
    }
    return *this;
}

LineArena::~LineArena() {
    // The bytes of a mapped file are left to file_.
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
    // Only the first size_ bytes move along, so bytes read in beyond them need set_size first.
    // Line starts are offsets and stay valid; views handed out before still point into the old
    // block.
    if (size_ > 0) std::memcpy(larger.data_, data_, size_);
    larger.size_ = size_;
    *this = std::move(larger);
}

LineStore::LineStore(LineArena arena) : arena_(std::move(arena)) {}

LineStore LineStore::from_lines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size();
    LineArena arena(total);
    std::size_t offset = 0;
    for (const auto& line : lines) {
        // With nothing but empty lines the arena has no block, and memcpy must not be given a null
        // pointer.
        if (!line.empty()) std::memcpy(arena.data() + offset, line.data(), line.size());
        offset += line.size();
    }
    arena.set_size(total);

    LineStore store(std::move(arena));
    // add_line checks its room by assertion only, so this has to come first.
    store.make_room(lines.size());
    offset = 0;
    for (const auto& line : lines) {
        store.add_line(offset, line.size(), markers_of(line));
        offset += line.size();
    }
    return store;
}

void LineStore::reserve(std::size_t lines) {
    block_starts_.reserve(lines / lines_per_block + 1);
    if (lines > starts_.capacity()) {
        starts_.grow(lines, count_);
        lengths_.grow(lines, count_);
    }
    // Far fewer lines hold a code than not; more room comes when needed.
    const std::size_t marked = lines / 4 + 1;
    // 10,000 lines get room for 2,501 marked ones. This does not replace make_room, because
    // add_line writes a marked entry for every line, kept or not.
    if (marked > marked_lines_.capacity()) marked_lines_.grow(marked, marked_count_);
}

void LineStore::grow_room(std::size_t more) {
    if (more > starts_.capacity() - count_) {
        // Doubling keeps repeated copying rare; a larger request wins. Capacity 100 with 90 lines
        // and 20 more gives 200, an empty store just the 20.
        const std::size_t lines = std::max(2 * starts_.capacity(), count_ + more);
        starts_.grow(lines, count_);
        lengths_.grow(lines, count_);
    }
    if (more > marked_lines_.capacity() - marked_count_) {
        marked_lines_.grow(std::max(2 * marked_lines_.capacity(), marked_count_ + more),
                           marked_count_);
    }
}

std::vector<LineStore::PieceWriter> LineStore::open_pieces(const std::vector<std::size_t>& pieces) {
    std::size_t total = 0;
    for (const std::size_t lines : pieces) total += lines;
    // Keeps 0 elements: lines added earlier are dropped.
    starts_.grow(total, 0);
    lengths_.grow(total, 0);
    block_starts_.assign((total + lines_per_block - 1) / lines_per_block, 0);
    count_ = marked_count_ = 0;
    definition_lines_.clear();
    definitions_.clear();

    std::vector<PieceWriter> writers(pieces.size());
    std::size_t first = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        PieceWriter& writer = writers[i];
        // The writers hold a view of the content and bare pointers into the arrays, so the arena
        // needs its final size before this, and nothing may grow until they are done.
        writer.arena_ = arena();
        writer.starts_ = starts_.data();
        writer.lengths_ = lengths_.data();
        writer.block_starts_ = block_starts_.data();
        writer.next_ = first;
        // Two pieces of 3,000 lines get the indexes 0 to 2,999 and 3,000 to 5,999. The second
        // writes the block start at 4,096, while its lines before that rely on the start written
        // by the first.
        writer.end_ = first += pieces[i];
    }
    return writers;
}

void LineStore::join_pieces(std::vector<PieceWriter>& pieces, std::size_t used) {
    std::size_t marked = 0;
    for (std::size_t i = 0; i < used; ++i) {
        assert(pieces[i].complete());
        marked += pieces[i].marked_.size();
    }
    marked_lines_.grow(marked + 1, 0);
    for (std::size_t i = 0; i < used; ++i) {
        PieceWriter& piece = pieces[i];
        // The numbers already count from the start of the whole store, so copying the pieces in
        // order keeps them ascending.
        std::copy(piece.marked_.begin(), piece.marked_.end(), marked_lines_.data() + marked_count_);
        marked_count_ += piece.marked_.size();
        definition_lines_.insert(definition_lines_.end(), piece.definition_lines_.begin(),
                                 piece.definition_lines_.end());
        definitions_.insert(definitions_.end(), piece.definitions_.begin(), piece.definitions_.end());
        count_ = piece.end_;
    }
    // Drops the blocks of unused pieces, as add_line appends the next block start at the end:
    // 3,000 lines used of 6,000 leave one block of two.
    block_starts_.resize((count_ + lines_per_block - 1) / lines_per_block);
}

void LineStore::add_definitions_of(std::size_t offset, std::size_t length) {
    // count() is the number of the line just added, so add_line has to raise count_ before it
    // calls this.
    definition_lines_.push_back(count());
    append_definitions(arena().substr(offset, length), definitions_);
}

// Attribute codes mean nothing here: an 0xA2 right after an 0xA1 opens a definition too,
// and one inside the text of the definition before belongs to that text.
void LineStore::append_definitions(std::string_view line, std::vector<DefinitionText>& definitions) {
    for (std::size_t at = line.find(definition_marker); at != std::string_view::npos;
         at = line.find(definition_marker, at + 1 + DefinitionText::length)) {
        // An 0xA2 that ends the line gives an empty text and still gets an entry; with three bytes
        // left after it, size is 3 and the other bytes stay zero.
        const std::string_view text = line.substr(at + 1, DefinitionText::length);
        DefinitionText& definition = definitions.emplace_back();
        std::copy(text.begin(), text.end(), definition.bytes.begin());
        definition.size = static_cast<std::uint8_t>(text.size());
    }
}

LineNumber LineStore::last_marked_line_before(LineNumber line) const {
    const LineNumber* const begin = marked_lines_.data();
    // Finds the first marked line not before `line`; the entry ahead of it is the answer. With 3,
    // 8 and 20 marked, 9 gives 8, 8 gives 3 and 3 gives 0, which is no line's number.
    const LineNumber* const it = std::lower_bound(begin, begin + marked_count_, line);
    return it == begin ? 0 : *(it - 1);
}

}  // namespace viewer
