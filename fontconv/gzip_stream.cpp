/*
 * Unpacks gzip data on demand with zlib: `read` runs `inflate` straight into the caller's buffer
 * and calls `refill` whenever the packed bytes are used up. The zlib state, the packed buffer and
 * the two end flags carry over from one `read` to the next, so calls of any size continue where
 * the last one stopped. After the last `read`, `finish` must run for the checksum to be verified.
 */
#include "fontconv/gzip_stream.h"

#include <string>
#include <string_view>

namespace fontconv {
namespace {

// 15 bits of window, plus 16: a gzip wrapper only, so raw zlib data is not taken for it.
constexpr int gzip_window_bits = 15 + 16;

// zlib words its findings in English; of them only a failed check at the end, the CRC or
// the length, is worth telling apart from damage in the middle.
Failure damaged(const z_stream& inflater) {
    const std::string_view found = inflater.msg != nullptr ? inflater.msg : "";
    if (found == "incorrect data check" || found == "incorrect length check") {
        return Failure{"gzip-Daten fehlerhaft: Prüfsumme stimmt nicht"};
    }
    return Failure{"gzip-Daten fehlerhaft"};
}

}  // namespace

// A constructor cannot return a failure, so `started_` keeps it for the first `read` to report.
// The zeroed `inflater_` makes zlib use its own allocator.
GzipStream::GzipStream(InputStream& compressed) : compressed_(compressed) {
    started_ = inflateInit2(&inflater_, gzip_window_bits) == Z_OK;
}

GzipStream::~GzipStream() {
    if (started_) {
        (void)inflateEnd(&inflater_);
    }
}

// Call only with `avail_in` at 0, as `packed_` is overwritten. A short count means the end; an
// input of exactly 16384 bytes shows it only at the next call, which gets 0 bytes.
std::optional<Failure> GzipStream::refill() {
    const StreamRead got = compressed_.read(packed_);
    if (got.failure) {
        return got.failure;
    }
    packed_ended_ = got.count < packed_.size();
    inflater_.next_in = packed_.data();
    inflater_.avail_in = static_cast<uInt>(got.count);
    return std::nullopt;
}

StreamRead GzipStream::read(std::span<std::uint8_t> into) {
    if (!started_) {
        return {0, Failure{"gzip: kein Speicher zum Entpacken"}};
    }
    std::size_t count = 0;
    while (count < into.size() && !unpacked_ended_) {
        if (inflater_.avail_in == 0 && !packed_ended_) {
            if (auto failure = refill()) {
                return {count, std::move(failure)};
            }
        }
        // zlib counts room in a `uInt`, which a `size_t` may exceed; larger buffers are filled in
        // several rounds.
        const std::size_t room = std::min<std::size_t>(into.size() - count, 1u << 30);
        inflater_.next_out = into.data() + count;
        inflater_.avail_out = static_cast<uInt>(room);
        const int status = inflate(&inflater_, Z_NO_FLUSH);
        const std::size_t made = room - inflater_.avail_out;
        count += made;
        unpacked_ += made;
        // Counts over all reads together: 16777216 bytes still pass, one more is refused.
        if (unpacked_ > gzip_unpacked_limit) {
            return {count, Failure{"entpackt mehr als " +
                                   std::to_string(gzip_unpacked_limit >> 20) + " MiB"}};
        }
        // For gzip data zlib reports this only after the CRC and length in the trailer have
        // matched.
        if (status == Z_STREAM_END) {
            unpacked_ended_ = true;
        } else if (status == Z_BUF_ERROR && inflater_.avail_in == 0 && packed_ended_) {
            return {count, Failure{"gzip-Daten brechen vor ihrem Ende ab"}};
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            // Z_BUF_ERROR alone is no damage, only a call that could not progress.
            return {count, damaged(inflater_)};
        }
    }
    return {count, std::nullopt};
}

// A `read` that fills its buffer exactly may stop before the trailer, so reading goes on until the
// end is met. The loop is bounded, as the unpacking limit applies here too.
std::optional<Failure> GzipStream::finish() {
    std::array<std::uint8_t, 16384> dropped;
    while (!unpacked_ended_) {
        StreamRead got = read(dropped);
        if (got.failure) {
            return got.failure;
        }
    }
    return std::nullopt;
}

}  // namespace fontconv
