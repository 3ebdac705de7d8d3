#include "viewer/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "viewer/block_bits.h"
#include "viewer/mapped_file.h"
#include "viewer/parallel_pieces.h"

namespace viewer {

namespace {

constexpr char carriage_return = '\x0D';
constexpr char line_feed = '\x0A';
constexpr char end_of_data = '\x1A';

// Error numbers of the load phase.
constexpr int error_long_line = 15;
constexpr int error_out_of_memory = 7;
constexpr int error_wildcard_name = 64;
constexpr int error_file_not_found = 53;
constexpr int error_path_not_found = 76;
constexpr int error_access_refused = 75;
constexpr int error_locked = 70;
constexpr int error_too_many_files = 67;
constexpr int error_drive_not_ready = 71;
constexpr int error_unreadable_medium = 72;
constexpr int error_device_failure = 57;

// The file is read in pieces of this size, and each piece is cut into lines while its bytes
// are still in the processor's cache: one pass over the data instead of one per search.
constexpr std::size_t read_piece = std::size_t{256} << 10;
constexpr std::size_t shortest_typical_line = 32;
// A mapped file is cut on several threads once each of them gets at least this much of it:
// below that, starting them costs more than they save.
constexpr std::size_t least_piece_bytes = std::size_t{2} << 20;

std::string location_of(const std::string& name) { return "in " + name; }

std::size_t find_byte(std::string_view text, std::size_t from, char byte) {
    if (from >= text.size()) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + from, static_cast<unsigned char>(byte),
                                  text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

// The attributes that codes name, one bit each: a piece of the file that is cut on a
// thread of its own keeps them apart from the slot table, which the pieces share.
using ReservedAttributes = std::uint32_t;

ReservedAttributes reserved_bit(int attribute) {
    return attribute >= 1 && attribute <= slot_count ? ReservedAttributes{1} << attribute : 0;
}

void reserve_attributes(ReservedAttributes reserved, SlotTable& slots) {
    for (int attribute = 1; attribute <= slot_count; ++attribute) {
        if ((reserved & reserved_bit(attribute)) == 0 || slots.entry(attribute) == reserved_mark) {
            continue;
        }
        // Through a temporary: assigned straight from the view, GCC 12 warns of an overlap.
        slots.entry(attribute) = std::string(reserved_mark);
    }
}

bool directory_exists(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    struct stat info {};
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The error number of a failed open or read, from the system's error code.
int error_number_of(int code, const std::string& path) {
    switch (code) {
        case ENOENT: return directory_exists(path) ? error_file_not_found : error_path_not_found;
        case ENOTDIR: return error_path_not_found;
        case EACCES: case EPERM: case EISDIR: return error_access_refused;
        case EAGAIN: return error_locked;
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK: return error_locked;
#endif
        case EMFILE: case ENFILE: return error_too_many_files;
        case ENOMEM: return error_out_of_memory;
        case EIO: return error_unreadable_medium;
        case ENXIO: case ENODEV: return error_drive_not_ready;
#ifdef ENOMEDIUM
        case ENOMEDIUM: return error_drive_not_ready;
#endif
        default: return error_device_failure;
    }
}

ErrorStop system_error(int code, const std::string& path) {
    return ErrorStop{error_number_of(code, path), location_of(path)};
}

struct FileCloser {
    int fd = -1;
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
};

// The bytes that the line rules look at: a line end, the end of the data and the markers.
bool is_looked_at(char byte) {
    return byte == carriage_return || byte == end_of_data || byte == attribute_marker ||
           byte == definition_marker;
}

std::uint64_t line_end_bits(const char* at) {
    return block_bits(at, [](Bytes16 bytes) { return bytes == 0x0D; });
}

// The markers and the end of data, which are rare: a block without them is cut faster.
std::uint64_t rare_bits(const char* at) {
    return block_bits(at, [](Bytes16 bytes) {
        return (bytes == 0xA1) | (bytes == 0xA2) | (bytes == 0x1A);
    });
}

std::uint64_t bits_of_byte(const char* at, unsigned char byte) {
    return block_bits(at, [byte](Bytes16 bytes) { return bytes == byte; });
}

// One bit per byte of the block at `at` that the line rules look at.
std::uint64_t looked_at_bits(const char* at) { return line_end_bits(at) | rare_bits(at); }

// The bits below the lowest bit of `bits` (not 0).
std::uint64_t bits_below_lowest(std::uint64_t bits) { return (bits ^ (bits - 1)) >> 1; }

// The offset of the byte of the lowest bit of `bits`, in the block at offset `block`.
std::uint32_t offset_of_lowest(std::size_t block, std::uint64_t bits) {
    return static_cast<std::uint32_t>(block) + static_cast<std::uint32_t>(std::countr_zero(bits));
}

// Writes the offsets from `data` of the looked-at bytes of `data` to `out`, in order, and
// returns how many there are. `out` has room for data.size() + 3 offsets: the first four of
// a block are written whether or not they exist, which spares a branch per byte found.
std::size_t find_looked_at(std::string_view data, std::uint32_t* out) {
    std::size_t found = 0;
    std::size_t at = 0;
    for (; at + block_size <= data.size(); at += block_size) {
        std::uint64_t bits = looked_at_bits(data.data() + at);
        std::uint32_t* const to = out + found;
        std::size_t count = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            to[i] = offset_of_lowest(at, bits);
            count += bits != 0;
            bits &= bits - 1;
        }
        for (; bits != 0; bits &= bits - 1) to[count++] = offset_of_lowest(at, bits);
        found += count;
    }
    for (; at < data.size(); ++at) {
        if (is_looked_at(data[at])) out[found++] = static_cast<std::uint32_t>(at);
    }
    return found;
}

// Where the cut lines go: the line store itself, or one piece's part of it. The data ends
// early at a 0x1A, which the sink is told of.
struct StoreSink {
    LineStore& store;

    void make_room(std::size_t more) { store.make_room(more); }
    void add_line(std::size_t offset, std::size_t length, LineMarkers markers) {
        store.add_line(offset, length, markers);
    }
    LineNumber count() const { return store.count(); }
    void end_data_at(std::size_t at) { store.bytes().set_size(at); }
};

struct PieceSink {
    LineStore::PieceWriter& writer;
    std::size_t data_end = std::string_view::npos;

    void make_room(std::size_t more) { writer.make_room(more); }
    void add_line(std::size_t offset, std::size_t length, LineMarkers markers) {
        writer.add_line(offset, length, markers);
    }
    LineNumber count() const { return writer.count(); }
    void end_data_at(std::size_t at) { data_end = at; }
};

// Cuts bytes into lines as they arrive, and notes the attributes of their codes. A line is
// cut once its line end has arrived, or the data has ended; the data ends early at a 0x1A.
// Offsets count from the start of all the bytes, of which the cutter starts at `begin`.
template <typename Sink>
class LineCutter {
public:
    LineCutter(const std::string& name, std::size_t begin)
        : name_(name), start_(begin), scanned_(begin), found_(block_size + 3) {}

    // Cuts every whole line of the bytes so far, `all`; with `ended`, the last one as well.
    std::optional<ErrorStop> cut(std::string_view all, Sink& lines, bool ended) {
        while (scanned_ < all.size()) {
            cut_plain_blocks(all, lines);
            // The block that the loop above left, if any, byte by byte.
            if (scanned_ >= all.size()) break;
            const std::string_view block = all.substr(scanned_, block_size);
            lines.make_room(block.size());
            const std::size_t count = find_looked_at(block, found_.data());
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t at = scanned_ + found_[i];
                const char byte = all[at];
                if (byte == attribute_marker) {
                    // Its digit has yet to come.
                    if (at + 1 == all.size() && !ended) return wait_at(at);
                    markers_.attribute = true;
                    read_attribute_code(all, at);
                } else if (byte == definition_marker) {
                    markers_.definition = true;
                } else if (byte == end_of_data) {
                    lines.end_data_at(at);
                    return cut_last_line(all.substr(0, at), lines);
                } else if (at + 1 == all.size() && !ended) {
                    // A line feed after the last byte so far may still come and belong to it.
                    return wait_at(at);
                } else if (!cut_line(all, at, lines)) {
                    return long_line_stop(lines);
                }
            }
            scanned_ += block.size();
            // start_ may lie one past the block: after a carriage return at its end, the line
            // feed that follows in the next one already belongs to the line before.
            if (scanned_ > start_ + longest_line) return long_line_stop(lines);
        }
        return ended ? cut_last_line(all, lines) : std::nullopt;
    }

    ReservedAttributes reserved() const { return reserved_; }

private:
    // Cuts the lines of the blocks from scanned_ on, up to the first block that ends the
    // data, ends a line that is too long, or is the last of the bytes so far: that one is
    // left to be cut byte by byte. A block here has more bytes after it, so the byte after
    // a line end or attribute marker is always there to be read.
    void cut_plain_blocks(std::string_view all, Sink& lines) {
        const char* const data = all.data();
        for (; scanned_ + block_size < all.size(); scanned_ += block_size) {
            const char* const block = data + scanned_;
            const std::uint64_t ends = line_end_bits(block);
            const std::uint64_t rare = rare_bits(block);
            std::uint64_t attributes = 0;
            std::uint64_t definitions = 0;
            if (rare != 0) {
                if (bits_of_byte(block, 0x1A) != 0) return;
                attributes = bits_of_byte(block, 0xA1);
                definitions = rare & ~attributes;
            }
            // Only the first line that ends here can be too long; one that goes on past the
            // block may already be.
            const std::size_t first_end =
                scanned_ + (ends != 0 ? static_cast<std::size_t>(std::countr_zero(ends)) : block_size);
            if (first_end - start_ > longest_line) return;

            for (std::uint64_t codes = attributes; codes != 0; codes &= codes - 1) {
                read_attribute_code(all, scanned_ + static_cast<std::size_t>(std::countr_zero(codes)));
            }
            lines.make_room(block_size);
            LineMarkers markers = markers_;
            for (std::uint64_t rest = ends; rest != 0; rest &= rest - 1) {
                const std::size_t end = scanned_ + static_cast<std::size_t>(std::countr_zero(rest));
                const std::uint64_t in_line = bits_below_lowest(rest);
                markers.attribute |= (attributes & in_line) != 0;
                markers.definition |= (definitions & in_line) != 0;
                attributes &= ~in_line;
                definitions &= ~in_line;
                lines.add_line(start_, end - start_, markers);
                markers = {};
                start_ = end + 1 + static_cast<std::size_t>(data[end + 1] == line_feed);
            }
            markers_.attribute = markers.attribute || attributes != 0;
            markers_.definition = markers.definition || definitions != 0;
        }
    }

    // Every 0xA1 opens an attribute code here, also one inside a colour definition, which
    // this scan does not know; the code's digit is consumed with it, even a 0xA1. A code at
    // a line end has a carriage return or 0x1A for its digit, which names no attribute, as
    // no digit does.
    void read_attribute_code(std::string_view all, std::size_t at) {
        if (at == consumed_digit_) return;
        consumed_digit_ = at + 1;
        const char* digit = at + 1 < all.size() ? all.data() + at + 1 : nullptr;
        reserved_ |= reserved_bit(attribute_digit_value(digit));
    }

    // Looks at the byte at `at` again once more bytes have come.
    std::optional<ErrorStop> wait_at(std::size_t at) {
        scanned_ = at;
        return std::nullopt;
    }

    // Cuts the line that ends at the carriage return at `end`; false when it is too long.
    bool cut_line(std::string_view all, std::size_t end, Sink& lines) {
        if (!add_line(end, lines)) return false;
        start_ = end + 1;
        if (start_ < all.size() && all[start_] == line_feed) ++start_;
        return true;
    }

    // The bytes after the last line end, if any, are the last line.
    std::optional<ErrorStop> cut_last_line(std::string_view all, Sink& lines) {
        const std::size_t end = all.size();
        if (start_ >= end) return std::nullopt;
        lines.make_room(1);
        if (!add_line(end, lines)) return long_line_stop(lines);
        start_ = scanned_ = end;
        return std::nullopt;
    }

    // Adds the line from start_ to `end`; false when it is too long.
    bool add_line(std::size_t end, Sink& lines) {
        const std::size_t length = end - start_;
        if (length > longest_line) return false;
        lines.add_line(start_, length, markers_);
        markers_ = {};
        return true;
    }

    ErrorStop long_line_stop(const Sink& lines) const {
        return ErrorStop{error_long_line,
                         location_of(name_) + ", line " + std::to_string(lines.count() + 1)};
    }

    const std::string& name_;
    std::size_t start_;        // where the next line begins
    std::size_t scanned_;      // how far the bytes have been looked at
    LineMarkers markers_;      // of the line from start_ to scanned_
    std::size_t consumed_digit_ = std::string_view::npos;  // the digit of the last code
    ReservedAttributes reserved_ = 0;
    std::vector<std::uint32_t> found_;  // the looked-at bytes of one block
};

// Cuts all the store's bytes, which have arrived, on this thread.
std::optional<ErrorStop> cut_whole(LineStore& lines, SlotTable& slots, const std::string& name) {
    StoreSink sink{lines};
    LineCutter<StoreSink> cutter(name, 0);
    auto stop = cutter.cut(lines.arena(), sink, true);
    reserve_attributes(cutter.reserved(), slots);
    return stop;
}

// A stretch of the bytes that begins where a line begins and ends where one ends.
struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Splits `data` into about `count` pieces of about equal size, each ending after a line end.
std::vector<Piece> split_at_line_ends(std::string_view data, std::size_t count) {
    std::vector<Piece> pieces;
    std::size_t begin = 0;
    for (std::size_t i = 1; i < count && begin < data.size(); ++i) {
        const std::size_t line_end = find_byte(data, std::max(begin, data.size() / count * i),
                                               carriage_return);
        if (line_end == std::string_view::npos) break;
        std::size_t end = line_end + 1;
        if (end < data.size() && data[end] == line_feed) ++end;
        pieces.push_back({begin, end});
        begin = end;
    }
    pieces.push_back({begin, data.size()});
    return pieces;
}

// The number of set bits of sparse `bits`: the processors the program is built for may have
// no instruction for it, and line ends are a few in each block.
std::size_t sparse_bit_count(std::uint64_t bits) {
    std::size_t count = 0;
    for (; bits != 0; bits &= bits - 1) ++count;
    return count;
}

struct PieceLines {
    std::size_t lines = 0;
    bool ends_data = false;  // the piece holds a 0x1A
};

// How many lines the piece of `all` holds, counted as the cutter cuts them.
PieceLines count_piece_lines(std::string_view all, Piece piece) {
    const std::string_view bytes = all.substr(piece.begin, piece.end - piece.begin);
    std::size_t line_ends = 0;
    std::size_t data_end = bytes.size();
    std::size_t at = 0;
    for (; at + block_size <= bytes.size(); at += block_size) {
        std::uint64_t ends = line_end_bits(bytes.data() + at);
        const std::uint64_t end_of_data_bits = bits_of_byte(bytes.data() + at, 0x1A);
        if (end_of_data_bits != 0) {
            ends &= bits_below_lowest(end_of_data_bits);
            data_end = at + static_cast<std::size_t>(std::countr_zero(end_of_data_bits));
        }
        line_ends += sparse_bit_count(ends);
        if (data_end < bytes.size()) {
            at = data_end;
            break;
        }
    }
    for (; at < data_end; ++at) {
        if (bytes[at] == end_of_data) {
            data_end = at;
        } else {
            line_ends += bytes[at] == carriage_return;
        }
    }
    // The bytes after the last line end, if any, are one line more.
    const std::string_view data = bytes.substr(0, data_end);
    std::size_t rest = 0;
    if (const std::size_t last_end = data.rfind(carriage_return); last_end != std::string_view::npos) {
        rest = last_end + 1;
        if (rest < data.size() && data[rest] == line_feed) ++rest;
    }
    return {line_ends + (rest < data.size()), data_end < bytes.size()};
}

struct PieceCut {
    std::optional<ErrorStop> stop;
    std::size_t data_end = std::string_view::npos;
    ReservedAttributes reserved = 0;
};

// Cuts all the store's bytes in `count` pieces at once, each on a thread of its own: first
// each counts its lines, so that each knows where in the store its lines go, then each cuts.
// The result is the same as that of one cut from start to end.
std::optional<ErrorStop> cut_in_pieces(LineStore& lines, SlotTable& slots, const std::string& name,
                                       std::size_t count) {
    const std::string_view all = lines.arena();
    const std::vector<Piece> pieces = split_at_line_ends(all, count);
    std::vector<PieceLines> counts(pieces.size());
    run_pieces(pieces.size(), [&](std::size_t i) { counts[i] = count_piece_lines(all, pieces[i]); });

    // The pieces after the first 0x1A are not part of the data.
    std::vector<std::size_t> line_counts;
    for (const PieceLines& piece : counts) {
        line_counts.push_back(piece.lines);
        if (piece.ends_data) break;
    }
    const std::size_t used = line_counts.size();
    std::vector<LineStore::PieceWriter> writers = lines.open_pieces(line_counts);
    std::vector<PieceCut> cuts(used);
    run_pieces(used, [&](std::size_t i) {
        PieceSink sink{writers[i]};
        LineCutter<PieceSink> cutter(name, pieces[i].begin);
        cuts[i].stop = cutter.cut(all.substr(0, pieces[i].end), sink, true);
        cuts[i].data_end = sink.data_end;
        cuts[i].reserved = cutter.reserved();
    });

    for (const PieceCut& cut : cuts) {
        reserve_attributes(cut.reserved, slots);
        if (cut.stop) return cut.stop;
        if (cut.data_end != std::string_view::npos) lines.bytes().set_size(cut.data_end);
    }
    lines.join_pieces(writers, used);
    return std::nullopt;
}

// Cuts all the store's bytes, in `pieces` pieces at once where there is more than one.
std::optional<ErrorStop> cut_lines(LineStore& lines, SlotTable& slots, const std::string& name,
                                   std::size_t pieces) {
    return pieces > 1 ? cut_in_pieces(lines, slots, name, pieces) : cut_whole(lines, slots, name);
}

// The data ends at the first 0x1A: true when `bytes` hold one, which is then the new end.
bool cut_at_end_of_data(LineArena& bytes, std::size_t from) {
    const std::size_t end = find_byte(bytes.view(), from, end_of_data);
    if (end == std::string_view::npos) return false;
    bytes.set_size(end);
    return true;
}

// Reads the open file `fd` into the store piece by piece, cutting lines as they come.
std::optional<ErrorStop> read_lines(int fd, const struct stat& info, const std::string& path,
                                    LineStore& lines, SlotTable& slots) {
    // One byte beyond the size the file claims lets the end be seen without a regrowth.
    lines = LineStore(LineArena(S_ISREG(info.st_mode) && info.st_size > 0
                                    ? static_cast<std::size_t>(info.st_size) + 1
                                    : read_piece));
    // Room for the index, judged from the size; only the part that is used is ever touched.
    lines.reserve(lines.bytes().capacity() / shortest_typical_line + 1);
    LineArena& bytes = lines.bytes();
    StoreSink sink{lines};
    LineCutter<StoreSink> cutter(path, 0);
    for (;;) {
        if (bytes.size() == bytes.capacity()) bytes.grow(bytes.capacity() * 2);
        const std::size_t filled = bytes.size();
        const ssize_t got =
            read(fd, bytes.data() + filled, std::min(read_piece, bytes.capacity() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_error(errno, path);
        bytes.set_size(filled + static_cast<std::size_t>(got));
        const bool ended = got == 0 || cut_at_end_of_data(bytes, filled);
        auto stop = cutter.cut(lines.arena(), sink, ended);
        if (stop || ended) {
            reserve_attributes(cutter.reserved(), slots);
            return stop;
        }
    }
}

// Cuts the lines of a whole mapped file; a large one on several threads at once.
std::optional<ErrorStop> cut_mapped_lines(MappedFile file, const std::string& path,
                                          LineStore& lines, SlotTable& slots) {
    lines = LineStore(LineArena(std::move(file)));
    const std::size_t size = lines.arena().size();
    const std::size_t pieces = piece_count(size, least_piece_bytes);
    if (pieces == 1) lines.reserve(size / shortest_typical_line + 1);
    return cut_lines(lines, slots, path, pieces);
}

// Maps a regular file, which costs neither fresh memory nor a copy, and reads anything else.
std::optional<ErrorStop> load_lines(int fd, const std::string& path, LineStore& lines,
                                    SlotTable& slots) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return system_error(errno, path);
    if (S_ISDIR(info.st_mode)) return system_error(EISDIR, path);
    if (S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) <= SIZE_MAX) {
        if (auto file = map_file(fd, static_cast<std::size_t>(info.st_size))) {
            return cut_mapped_lines(std::move(*file), path, lines, slots);
        }
    }
    return read_lines(fd, info, path, lines, slots);
}

}  // namespace

int attribute_digit_value(const char* digit) {
    if (!digit) return 0;
    const char c = *digit;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::optional<ErrorStop> load_bytes(std::string data, const std::string& name, LineStore& lines,
                                    SlotTable& slots, std::size_t pieces) {
    try {
        LineArena arena(data.size());
        if (!data.empty()) std::memcpy(arena.data(), data.data(), data.size());
        arena.set_size(data.size());
        lines = LineStore(std::move(arena));
        return cut_lines(lines, slots, name, std::max<std::size_t>(pieces, 1));
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_of(name)};
    }
}

std::optional<ErrorStop> load_file(const std::string& path, LineStore& lines, SlotTable& slots) {
    if (path.find_first_of("*?") != std::string::npos) {
        return ErrorStop{error_wildcard_name, location_of(path)};
    }
    try {
        FileCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
        if (file.fd < 0) return system_error(errno, path);
        return load_lines(file.fd, path, lines, slots);
    } catch (const std::bad_alloc&) {
        return ErrorStop{error_out_of_memory, location_of(path)};
    }
}

}  // namespace viewer
