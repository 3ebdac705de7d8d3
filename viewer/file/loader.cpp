#include "viewer/file/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "viewer/file/file_search.h"
#include "viewer/file/line_cutter.h"
#include "viewer/file/line_ends.h"
#include "viewer/file/mapped_file.h"
#include "viewer/parallel/parallel_pieces.h"

namespace viewer {

namespace {

// A file that is not mapped is read in pieces of this size.
constexpr std::size_t read_piece = std::size_t{256} << 10;
// A file is cut on several threads once each of them gets at least this much of it:
// below that, starting them costs more than they save.
constexpr std::size_t least_thread_bytes = std::size_t{2} << 20;

void reserve_attributes(ReservedAttributes reserved, SlotTable& slots) {
    for (int attribute = 1; attribute <= slot_count; ++attribute) {
        if ((reserved >> attribute & 1) == 0 || slots.entry(attribute) == reserved_mark) {
            continue;
        }
        slots.entry(attribute) = reserved_mark;
    }
}

ErrorStop system_error(int code, const std::string& path) {
    return ErrorStop{read_error_number(code, path), location_in(path)};
}

struct FileCloser {
    int fd = -1;
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
};

// Where piece i of `count` pieces of `bytes` bytes, cut on `threads` threads, is to start.
// The pieces shrink level by level, `threads` pieces to a level, each level half the bytes
// of the one before and the last the rest: the threads take the pieces in turn and end
// close together however unevenly fast they cut, as the last pieces are small, while the
// file is cut in few pieces all the same. With equal pieces, four for each thread, the
// threads cutting the dense lines ended up to 23 ms apart.
std::size_t piece_start(std::size_t bytes, std::size_t i, std::size_t count, std::size_t threads) {
    const std::size_t levels = (count + threads - 1) / threads;
    const std::size_t level = i / threads;
    // The bytes before the level: all but 1/2^level of them.
    const double before = 1.0 - std::ldexp(1.0, -static_cast<int>(level));
    const double level_share =
        level + 1 < levels ? std::ldexp(1.0, -static_cast<int>(level) - 1) : 1.0 - before;
    const std::size_t in_level = level + 1 < levels ? threads : count - level * threads;
    const double start = before + level_share * static_cast<double>(i % threads) /
                                      static_cast<double>(in_level);
    return std::min(bytes, static_cast<std::size_t>(start * static_cast<double>(bytes)));
}

// Splits `data` into about `count` pieces for `threads` threads (see piece_start), each
// ending after a line end. A split point inside a too-long line has no line end near it
// and is left out: the line stops the load anyway, so no search runs on through it.
std::vector<PieceBounds> split_at_line_ends(std::string_view data, std::size_t count,
                                            std::size_t threads, LineEndRule rule) {
    std::vector<PieceBounds> pieces;
    std::size_t begin = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t near = std::max(begin, piece_start(data.size(), i, count, threads));
        const std::size_t end = after_line_end_near(data, near, longest_line + 1, rule);
        if (end == std::string_view::npos) continue;
        if (end >= data.size()) break;
        pieces.push_back({begin, end});
        begin = end;
    }
    pieces.push_back({begin, data.size()});
    return pieces;
}

struct CutOutcome {
    Result<Done> loaded;
    // Some piece did not end where the split saw a line end: the bytes changed meanwhile.
    bool changed = false;
};

// How a file's bytes are cut: in about `pieces` pieces, on `threads` threads at once, and
// what is kept of the lines.
struct CutLayout {
    std::size_t pieces = 1;
    std::size_t threads = 1;
    LineIndexing indexing = LineIndexing::indexed;
};

// Each thread cuts several pieces, taken one after another, so that one held up on a busy
// machine delays the end by a small piece only: the last level's are a 32nd of the first's.
constexpr std::size_t pieces_per_thread = 6;

// The layout for `bytes` bytes: one piece for a small file. A reader that walks the lines
// in order (`use`) has them only checked where it asks for that.
CutLayout cut_layout(std::size_t bytes, const LineUse& use) {
    const std::size_t threads = piece_count(bytes, least_thread_bytes);
    // Only a cut in one piece: the lines of the pieces before a too-long line are counted
    // from their index.
    const bool walked = threads == 1 && use.walk_only && use.walk_only(bytes);
    return {threads > 1 ? threads * pieces_per_thread : 1, threads,
            walked ? LineIndexing::checked : LineIndexing::indexed};
}

// Cuts all the store's bytes as laid out and reserves the attributes of their codes. The
// result is that of one cut from start to end, unless the bytes change under it.
CutOutcome cut_lines(LineStore& lines, SlotTable& slots, const std::string& name,
                     CutLayout layout) {
    const std::string_view all = lines.arena();
    const LineEndRule rule = line_end_rule_of(all, longest_line);
    const std::vector<PieceBounds> bounds =
        split_at_line_ends(all, layout.pieces, layout.threads, rule);
    PieceStops stops(bounds.size());
    const bool checked = layout.indexing == LineIndexing::checked;
    std::vector<std::size_t> expected(bounds.size());
    for (std::size_t i = 0; i < bounds.size() && !checked; ++i) {
        expected[i] = expected_lines(all, bounds[i], rule);
    }
    PieceRooms rooms(expected);
    std::vector<PieceCut> cuts(bounds.size());
    // The cut is the first look at the file's pages.
    run_shared(
        bounds.size(), layout.threads,
        [&](std::size_t i) {
            cuts[i] = cut_piece(all, bounds[i], rule, i, stops, rooms.room(i), layout.indexing);
        },
        Start::together);

    CutOutcome outcome;
    ReservedAttributes reserved = 0;
    std::size_t lines_before = 0;
    std::vector<LinePiece> pieces;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        PieceCut& cut = cuts[i];
        // Only a piece after one that ended the data or the load is abandoned.
        if (cut.end == PieceCut::End::abandoned) break;
        reserved |= cut.reserved;
        if (cut.end == PieceCut::End::long_line) {
            const std::size_t line = lines_before + cut.line_count() + 1;
            outcome.loaded = ErrorStop{error_long_line, location_in(name) + ", line " + std::to_string(line)};
            return outcome;
        }
        lines_before += cut.line_count();
        outcome.changed |= cut.ragged && i + 1 < cuts.size();
        pieces.push_back(std::move(cut.lines));
        if (cut.end == PieceCut::End::data_end) {
            lines.bytes().set_size(cut.data_end);
            break;
        }
    }
    reserve_attributes(reserved, slots);
    if (checked) {
        lines.join_checked(pieces, rule);
    } else {
        lines.join(pieces, rooms.take());
    }
    return outcome;
}

// The file's content is the same as when `before` was taken, as far as the system tells.
bool same_version(const struct stat& before, const struct stat& after) {
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec &&
           before.st_mtim.tv_nsec == after.st_mtim.tv_nsec &&
           before.st_ctim.tv_sec == after.st_ctim.tv_sec &&
           before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
}

// Reads the open file `fd` whole into the store, up to the first 0x1A, and cuts it.
Result<Done> read_lines(int fd, const struct stat& info, const std::string& path,
                        LineStore& lines, SlotTable& slots, const LineUse& use) {
    // One byte beyond the size the file claims lets the end be seen without a regrowth.
    LineArena bytes(S_ISREG(info.st_mode) && info.st_size > 0
                        ? static_cast<std::size_t>(info.st_size) + 1
                        : read_piece);
    LongLineWatch watch(longest_line);
    for (;;) {
        if (bytes.size() == bytes.capacity()) bytes.grow(bytes.capacity() * 2);
        const std::size_t filled = bytes.size();
        const ssize_t got =
            read(fd, bytes.data() + filled, std::min(read_piece, bytes.capacity() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_error(errno, path);
        bytes.set_size(filled + static_cast<std::size_t>(got));
        if (got == 0 || std::memchr(bytes.data() + filled, static_cast<unsigned char>(end_of_data),
                                    static_cast<std::size_t>(got)) != nullptr) {
            break;
        }
        // The cut finds the line and reports it, as it would in the whole stream.
        if (watch.too_long(bytes.view())) break;
    }
    lines = LineStore(std::move(bytes));
    return cut_lines(lines, slots, path, cut_layout(lines.arena().size(), use)).loaded;
}

// Maps a regular file, which costs neither fresh memory nor a copy, and cuts its lines. The
// file may change while it is cut: the cut then is loaded again, once.
Result<Done> load_mapped_lines(int fd, struct stat info, const std::string& path,
                               LineStore& lines, SlotTable& slots, const LineUse& use) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!S_ISREG(info.st_mode) || info.st_size <= 0 ||
            static_cast<std::uintmax_t>(info.st_size) > SIZE_MAX) {
            return read_lines(fd, info, path, lines, slots, use);
        }
        auto file = map_file(fd, static_cast<std::size_t>(info.st_size));
        if (!file) return read_lines(fd, info, path, lines, slots, use);
        LineStore cut{LineArena(std::move(*file))};
        SlotTable cut_slots;
        CutOutcome outcome = cut_lines(cut, cut_slots, path, cut_layout(cut.arena().size(), use));
        struct stat after {};
        if (fstat(fd, &after) != 0) return system_error(errno, path);
        if (!outcome.changed && same_version(info, after)) {
            lines = std::move(cut);
            slots = cut_slots;
            return std::move(outcome.loaded);
        }
        info = after;
    }
    return ErrorStop{error_changing_file, location_in(path)};
}

// Maps a regular file and reads anything else.
Result<Done> load_lines(int fd, const std::string& path, LineStore& lines, SlotTable& slots,
                        const LineUse& use) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return system_error(errno, path);
    if (S_ISDIR(info.st_mode)) return system_error(EISDIR, path);
    return load_mapped_lines(fd, info, path, lines, slots, use);
}

}  // namespace

Result<Done> load_bytes(std::string data, const std::string& name, LineStore& lines,
                        SlotTable& slots, std::size_t pieces, std::size_t threads,
                        const LineUse& use) {
    try {
        LineArena arena(data.size());
        if (!data.empty()) std::memcpy(arena.data(), data.data(), data.size());
        arena.set_size(data.size());
        lines = LineStore(std::move(arena));
        const std::size_t count = std::max<std::size_t>(pieces, 1);
        const std::size_t at_once = threads == 0 ? count : std::min(threads, count);
        CutLayout layout{count, at_once};
        if (count == 1) layout.indexing = cut_layout(data.size(), use).indexing;
        return cut_lines(lines, slots, name, layout).loaded;
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_in(name)};
    }
}

Result<Done> load_stream(int fd, const std::string& name, LineStore& lines, SlotTable& slots,
                         const LineUse& use) {
    try {
        return load_lines(fd, name, lines, slots, use);
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_in(name)};
    }
}

Result<Done> load_file(const std::string& path, LineStore& lines, SlotTable& slots,
                       const LineUse& use) {
    if (holds_wildcard(path)) {
        return ErrorStop{error_wildcard_name, location_in(path)};
    }
    try {
        FileCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
        if (file.fd < 0) return system_error(errno, path);
        return load_lines(file.fd, path, lines, slots, use);
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_in(path)};
    }
}

}  // namespace viewer
