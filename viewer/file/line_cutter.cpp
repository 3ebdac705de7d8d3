#include "viewer/file/line_cutter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "viewer/bits/block_bits.h"
#include "viewer/grammar/colour_codes.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

namespace {

// How many blocks a piece cuts between two looks at whether it is still wanted.
constexpr std::size_t blocks_between_looks = 64;
// A piece's room for lines is judged from this many of its first bytes, and made this
// much larger than they suggest (in quarters): a piece that needs more grows.
constexpr std::size_t sampled_bytes = 4096;
constexpr std::size_t spare_quarters = 5;

constexpr auto attribute_byte = static_cast<unsigned char>(attribute_marker);
constexpr auto definition_byte = static_cast<unsigned char>(definition_marker);
constexpr auto end_of_data_byte = static_cast<unsigned char>(end_of_data);

// The markers and the end of data, which are rare: a block without them is cut faster.
std::uint64_t rare_bits(const char* at) {
    return block_bits(at, [](Bytes16 bytes) {
        return (bytes == attribute_byte) | (bytes == definition_byte) | (bytes == end_of_data_byte);
    });
}

constexpr ReservedAttributes reserved_bit(int attribute) {
    return attribute >= 1 && attribute <= slot_count ? ReservedAttributes{1} << attribute : 0;
}

// What each byte reserves as an attribute code's digit, looked up at once: a file with
// codes has one every few words.
constexpr std::array<ReservedAttributes, 256> reserved_by_digit = [] {
    std::array<ReservedAttributes, 256> reserved{};
    for (std::size_t byte = 0; byte < reserved.size(); ++byte) {
        reserved[byte] = reserved_bit(digit_values[byte]);
    }
    return reserved;
}();

class PieceCutter {
public:
    PieceCutter(std::string_view all, PieceBounds bounds, LineEndRule rule, LineRoom room,
                LineIndexing indexing)
        : data_(all.data()), end_(bounds.end), start_(bounds.begin), rule_(rule),
          begin_(bounds.begin), checking_(indexing == LineIndexing::checked) {
        if (checking_) return;
        cut_.lines = room.lines > 0 ? LinePiece(room) : LinePiece(expected_lines(all, bounds, rule));
    }

    PieceCut run(std::size_t index, PieceStops& stops) {
        cut_all(index, stops);
        count_lines_before_long_one();
        return std::move(cut_);
    }

private:
    void cut_all(std::size_t index, PieceStops& stops) {
        std::size_t blocks = 0;
        for (std::size_t at = start_; at < end_; at += block_size) {
            if (!cut_block(at)) {
                if (cut_.end != PieceCut::End::piece_end) stops.stop_after(index);
                return;
            }
            if (++blocks % blocks_between_looks == 0 && stops.stopped(index)) {
                cut_.end = PieceCut::End::abandoned;
                return;
            }
        }
        if (start_ < end_) {
            // Only the file's last line ends without a line end; the caller knows which
            // piece holds it.
            cut_.ragged = true;
            add_line(end_);
        }
    }

    // Cuts the lines that end in the block at `at`; false when the piece ends there.
    bool cut_block(std::size_t at) {
        const std::size_t length = std::min(block_size, end_ - at);
        const char* block = data_ + at;
        if (length < block_size) {
            // The bits come from a copy, padded with bytes that no rule looks at.
            std::memset(tail_, 0, sizeof tail_);
            std::memcpy(tail_, block, length);
            block = tail_;
        }
        const std::uint64_t valid = bits_below(length);
        std::uint64_t ends = bits_of_byte(block, static_cast<unsigned char>(rule_.end)) & valid;
        std::uint64_t codes = 0;
        std::size_t limit = end_;
        bool data_ends = false;
        if (const std::uint64_t rare = rare_bits(block) & valid; rare != 0) {
            std::uint64_t in_data = rare;
            std::uint64_t attributes = bits_of_byte(block, attribute_byte) & rare;
            // A block whose rare bytes are all 0xA1, as in a file of attribute codes, holds
            // no end of the data: no look for it.
            const std::uint64_t eod =
                rare == attributes ? 0 : bits_of_byte(block, end_of_data_byte) & valid;
            if (eod != 0) {
                const auto first = static_cast<std::size_t>(std::countr_zero(eod));
                ends &= bits_below(first);
                in_data &= bits_below(first);
                attributes &= bits_below(first);
                limit = at + first;
                data_ends = true;
            }
            codes = in_data;
            reserve_codes(at, attributes, limit);
            collect_definitions_of(at, in_data & ~attributes, limit);
        }

        if (!(checking_ ? check_lines_ending(at, ends) : cut_lines_ending(at, ends, codes))) {
            return false;
        }

        if (data_ends) {
            cut_.end = PieceCut::End::data_end;
            cut_.data_end = limit;
            if (start_ < limit && !add_line(limit)) return false;
            return false;
        }
        // A line that has gone on for more than the longest is known to be too long now,
        // wherever it may end.
        const std::size_t scanned = at + length;
        if (start_ < scanned && scanned - start_ > longest_line) {
            cut_.end = PieceCut::End::long_line;
            return false;
        }
        return true;
    }

    // Adds the lines that end at the bits of `ends` in the block at `at`, whose marker bytes
    // are the bits of `codes`; false when one of them is too long. The lines are added in a
    // loop of their own, on copies of the members: a line of plain text costs a few steps.
    bool cut_lines_ending(std::size_t at, std::uint64_t ends, std::uint64_t codes) {
        LinePiece& piece = cut_.lines;
        piece.reserve_more(block_size);
        std::size_t start = start_;
        bool pending = pending_mark_;
        for (; ends != 0; ends &= ends - 1) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(ends));
            const std::size_t end = at + bit;
            // Taken already as the line feed of a line end, if the bytes changed under us.
            if (end < start) continue;
            const bool marked = pending || (codes & bits_below(bit)) != 0;
            codes &= ~bits_below(bit + 1);
            if (end - start > longest_line) {
                cut_.end = PieceCut::End::long_line;
                return false;
            }
            piece.add_reserved_line(start, end - start, marked);
            pending = false;
            start = rule_.next_start(data_, end, end_);
        }
        start_ = start;
        pending_mark_ = pending || codes != 0;
        return true;
    }

    // cut_lines_ending for a cut that keeps no line: only the first line that ends in a
    // block can be too long, the others being shorter than a block.
    bool check_lines_ending(std::size_t at, std::uint64_t ends) {
        if (ends == 0) return true;
        const std::size_t first = at + static_cast<std::size_t>(std::countr_zero(ends));
        if (first >= start_ && first - start_ > longest_line) {
            cut_.end = PieceCut::End::long_line;
            return false;
        }
        const std::size_t last = at + block_size - 1 - static_cast<std::size_t>(std::countl_zero(ends));
        start_ = std::max(start_, rule_.next_start(data_, last, end_));
        return true;
    }

    // Where a cut that keeps no line stops at a too-long line: the lines before it are
    // counted now, for the report, as many as line ends lie before it.
    void count_lines_before_long_one() {
        if (!checking_ || cut_.end != PieceCut::End::long_line) return;
        cut_.checked_lines = static_cast<std::size_t>(
            std::count(data_ + begin_, data_ + std::max(begin_, start_), rule_.end));
    }

    // The reservation scan of the grammar (scan_reservations) over the 0xA1 bytes of a
    // block, lines not told apart: a code at a line end has the line end or nothing for its
    // digit, which names no attribute, as the end of its line does.
    void reserve_codes(std::size_t at, std::uint64_t attributes, std::size_t limit) {
        for (; attributes != 0; attributes &= attributes - 1) {
            const std::size_t code = at + static_cast<std::size_t>(std::countr_zero(attributes));
            if (code < next_code_) continue;  // the digit of the code before
            next_code_ = code + attribute_code_size;
            if (code + 1 < limit) {
                cut_.reserved |= reserved_by_digit[static_cast<unsigned char>(data_[code + 1])];
            }
        }
    }

    // The definition list of the grammar (scan_definitions) over the 0xA2 bytes of a block,
    // in the cutting pass, so that no line is read again for it: each opens a definition
    // whose text is the nine bytes after it, fewer where its line or the data ends first;
    // one within the text of the definition before belongs to that text.
    void collect_definitions_of(std::size_t at, std::uint64_t markers, std::size_t limit) {
        DistinctDefinitions& definitions = cut_.lines.definitions();
        for (; markers != 0 && !definitions.full(); markers &= markers - 1) {
            const std::size_t marker = at + static_cast<std::size_t>(std::countr_zero(markers));
            if (marker < next_definition_) continue;
            const std::size_t end = definition_end(marker, limit);
            definitions.add(std::string_view(data_ + marker + 1, end - marker - 1));
            next_definition_ = end;
        }
    }

    // Where the text of the definition whose 0xA2 is at `marker` ends: nine bytes after it,
    // or sooner at its line's end or the end of the data or at `limit`. Most definitions
    // are whole: sixteen bytes looked at at once tell so, where the piece holds them.
    std::size_t definition_end(std::size_t marker, std::size_t limit) const {
        const std::size_t most = std::min(limit, marker + definition_code_size);
        if (end_ - marker > sizeof(Bytes16) && most == marker + definition_code_size) {
            Bytes16 text;
            std::memcpy(&text, data_ + marker + 1, sizeof text);
            const auto line_end = static_cast<unsigned char>(rule_.end);
            const std::uint32_t stops =
                bits_of(std::bit_cast<Bytes16>((text == line_end) | (text == end_of_data_byte)));
            if ((stops & ((1U << definition_length) - 1)) == 0) return most;
        }
        std::size_t end = marker + 1;
        while (end < most && data_[end] != rule_.end && data_[end] != end_of_data) ++end;
        return end;
    }

    // Adds the line from start_ to `end`; false when it is too long.
    bool add_line(std::size_t end) {
        const std::size_t length = end - start_;
        if (length > longest_line) {
            cut_.end = PieceCut::End::long_line;
            return false;
        }
        if (!checking_) cut_.lines.add_line(start_, length, pending_mark_);
        pending_mark_ = false;
        return true;
    }

    const char* data_;
    std::size_t end_;              // of the piece
    std::size_t start_;            // where the next line begins
    LineEndRule rule_;
    std::size_t begin_;            // of the piece
    bool checking_;                // no line is kept
    bool pending_mark_ = false;    // the bytes of the line before this block hold a marker
    std::size_t next_code_ = 0;    // the first byte that may open an attribute code
    std::size_t next_definition_ = 0;  // the first byte that may open a definition
    char tail_[block_size] = {};
    PieceCut cut_;
};

}  // namespace

void PieceStops::stop_after(std::size_t piece) {
    std::size_t first = first_.load(std::memory_order_relaxed);
    while (piece < first && !first_.compare_exchange_weak(first, piece, std::memory_order_relaxed)) {
    }
}

std::size_t expected_lines(std::string_view all, PieceBounds bounds, LineEndRule rule) {
    // Room for far more lines than a file holds costs memory; far too little costs a copy
    // each time a piece outgrows it.
    const std::size_t size = bounds.end - bounds.begin;
    const std::string_view sample = all.substr(bounds.begin, std::min(size, sampled_bytes));
    if (sample.empty()) return 1;
    const auto ends = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), rule.end));
    return size / sample.size() * (ends + 1) * spare_quarters / 4 + block_size;
}

PieceCut cut_piece(std::string_view all, PieceBounds bounds, LineEndRule rule,
                   std::size_t index, PieceStops& stops, LineRoom room,
                   LineIndexing indexing) {
    PieceCutter cutter(all, bounds, rule, room, indexing);
    return cutter.run(index, stops);
}

}  // namespace viewer
