#include "viewer/file/line_cutter.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "viewer/file/loader.h"

namespace viewer {
namespace {

// Bytes with no readable memory right before and right after them: a look outside faults.
class FencedBytes {
public:
    explicit FencedBytes(const std::string& bytes) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        pages_ = (bytes.size() + page - 1) / page + 2;
        char* const block = static_cast<char*>(
            mmap(nullptr, pages_ * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        block_ = block;
        mprotect(block + page, (pages_ - 2) * page, PROT_READ | PROT_WRITE);
        data_ = block + page + ((pages_ - 2) * page - bytes.size());
        std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
        page_ = page;
    }
    ~FencedBytes() { munmap(block_, pages_ * page_); }
    std::string_view view() const { return {data_, size_}; }

private:
    char* block_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pages_ = 0;
    std::size_t page_ = 0;
};

struct BoundsCase {
    const char* what;
    std::string bytes;  // the piece's bytes, the whole of what may be read
    std::vector<std::string> lines;
    bool ragged;
    std::uint32_t reserved;
};

// The piece's lines, read through a store that holds a copy of the bytes.
std::vector<std::string> lines_of(PieceCut& cut, std::string_view bytes) {
    LineArena arena(bytes.size());
    std::memcpy(arena.data(), bytes.data(), bytes.size());
    arena.set_size(bytes.size());
    LineStore store(std::move(arena));
    std::vector<LinePiece> pieces;
    pieces.push_back(std::move(cut.lines));
    store.join(pieces);
    std::vector<std::string> lines;
    for (LineNumber i = 1; i <= store.count(); ++i) lines.emplace_back(store.line(i));
    return lines;
}

// A piece is cut from its own bytes alone, whatever the byte after them would have been:
// a line end, an attribute code or a line that goes on at its very end.
TEST(LineCutter, ReadsNothingOutsideItsPiece) {
    const std::string filler(130, 'f');
    const std::vector<BoundsCase> cases = {
        {"CR at the end", filler + "\r", {filler}, false, 0},
        {"CR LF at the end", filler + "\r\n", {filler}, false, 0},
        {"code at the end", "x\r" + filler + "\xa1", {"x", filler + "\xa1"}, true, 0},
        {"code before the end", "\xa1" "3\r" + filler + "\xa1" "5", {"\xa1" "3", filler + "\xa1" "5"},
         true, (1U << 3) | (1U << 5)},
        {"line going on", filler, {filler}, true, 0},
        {"short tail", "ab\rcd", {"ab", "cd"}, true, 0},
        {"definition at the end", "\xa2" "12345", {"\xa2" "12345"}, true, 0},
    };
    for (const BoundsCase& c : cases) {
        const FencedBytes bytes(c.bytes);
        PieceStops stops(1);
        PieceCut cut = cut_piece(bytes.view(), {0, c.bytes.size()}, LineEndRule{}, 0, stops);
        EXPECT_EQ(cut.end, PieceCut::End::piece_end) << c.what;
        EXPECT_EQ(cut.ragged, c.ragged) << c.what;
        EXPECT_EQ(cut.reserved, c.reserved) << c.what;
        EXPECT_EQ(lines_of(cut, c.bytes), c.lines) << c.what;
    }
}

// Once a piece has ended the data or found a too-long line, the pieces after it stop long
// before their end; the pieces before it, which may hold an earlier such line, go on.
TEST(LineCutter, PiecesAfterOneThatEndedTheLoadStop) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "Zeile\r\n";
    const std::size_t all_lines = 100000;
    struct Case {
        const char* what;
        std::size_t stopped_after;  // the piece that ended the load, or none
        bool abandoned;
    };
    const std::vector<Case> cases = {
        {"no piece ended the load", SIZE_MAX, false},
        {"a piece before it", 0, true},
        {"the piece itself", 1, false},
        {"a piece after it", 2, false},
    };
    for (const Case& c : cases) {
        PieceStops stops(3);
        if (c.stopped_after != SIZE_MAX) stops.stop_after(c.stopped_after);
        const PieceCut cut = cut_piece(bytes, {0, bytes.size()}, LineEndRule{}, 1, stops);
        EXPECT_EQ(cut.end == PieceCut::End::abandoned, c.abandoned) << c.what;
        if (c.abandoned) {
            EXPECT_LT(cut.lines.count(), all_lines / 10) << c.what;
        } else {
            EXPECT_EQ(cut.lines.count(), all_lines) << c.what;
        }
    }
}

}  // namespace
}  // namespace viewer
