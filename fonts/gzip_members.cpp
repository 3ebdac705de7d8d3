#include "fonts/gzip_members.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace fonts {
namespace {

// 15 bits of window, plus 16: a gzip wrapper only, so raw zlib data is not taken for it.
constexpr int gzip_window_bits = 15 + 16;
constexpr std::size_t unpack_step = std::size_t{1} << 16;

// zlib tells a failed check at a member's end only in its message.
Cause damage(const z_stream& inflater) {
    const std::string_view found = inflater.msg != nullptr ? inflater.msg : "";
    if (found == "incorrect data check" || found == "incorrect length check") {
        return Cause::gzip_check_failed;
    }
    return Cause::gzip_damaged;
}

class Inflater {
public:
    Inflater() { started_ = inflateInit2(&stream_, gzip_window_bits) == Z_OK; }
    ~Inflater() {
        if (started_) (void)inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool started() const { return started_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool started_ = false;
};

// Unpacks one member from the inflater's input onto the end of `out`; none when it ended
// whole.
std::optional<Cause> unpack_member(z_stream& stream, std::vector<std::uint8_t>& out) {
    for (;;) {
        // One byte more than the limit shows that there is more.
        const std::size_t room = std::min(unpack_step, largest_input + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + room);
        stream.next_out = out.data() + before;
        stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - stream.avail_out);
        if (out.size() > largest_input) return Cause::too_large;
        if (status == Z_STREAM_END) return std::nullopt;
        if (status == Z_MEM_ERROR) return Cause::out_of_memory;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) return Cause::gzip_cut_off;
        if (status != Z_OK && status != Z_BUF_ERROR) return damage(stream);
    }
}

}  // namespace

bool is_gzip(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

std::variant<std::vector<std::uint8_t>, Cause> unpack_gzip(std::span<const std::uint8_t> packed) {
    if (packed.size() > largest_input) return Cause::too_large;
    Inflater inflater;
    if (!inflater.started()) return Cause::out_of_memory;
    z_stream& stream = inflater.stream();
    // zlib never writes through next_in; its type only predates const.
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<std::uint8_t> out;
    for (;;) {
        if (auto cause = unpack_member(stream, out)) return *cause;
        const std::span<const std::uint8_t> rest = packed.last(stream.avail_in);
        if (std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; })) {
            return out;
        }
        if (!is_gzip(rest)) return Cause::gzip_trailing_data;
        if (inflateReset(&stream) != Z_OK) return Cause::gzip_damaged;
    }
}

}  // namespace fonts
