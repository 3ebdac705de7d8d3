#include "charset/code_page.h"

#include <iconv.h>

#include <initializer_list>
#include <string>

#include "charset/cp437.h"
#include "charset/utf8.h"

namespace charset {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// A conversion from one code page to UTF-8, closed when it goes.
class Conversion {
public:
    explicit Conversion(const std::string& from) : cd_(::iconv_open("UTF-8", from.c_str())) {}
    ~Conversion() {
        if (opened()) ::iconv_close(cd_);
    }
    Conversion(Conversion&& other) noexcept : cd_(other.cd_) { other.cd_ = closed(); }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    Conversion& operator=(Conversion&&) = delete;

    bool opened() const { return cd_ != closed(); }

    // The character of the one byte `byte`, or none where it is no whole character.
    std::optional<char32_t> character(unsigned char byte) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a state of its own for each
        char in[1] = {static_cast<char>(byte)};
        char out[8];
        char* in_at = in;
        char* out_at = out;
        std::size_t in_left = sizeof in;
        std::size_t out_left = sizeof out;
        if (::iconv(cd_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
            in_left != 0) {
            return std::nullopt;
        }
        const std::string_view converted(out, sizeof out - out_left);
        const Utf8Character decoded = decode_utf8(converted);
        if (decoded.length == 0 || decoded.length != converted.size()) return std::nullopt;
        return decoded.code;
    }

private:
    static iconv_t closed() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t cd_;
};

// The C library names the DOS code pages IBM850 and so on, a few of them CP737 and so on.
std::optional<Conversion> conversion_of(int number) {
    for (const char* prefix : {"IBM", "CP"}) {
        Conversion conversion(prefix + std::to_string(number));
        if (conversion.opened()) return conversion;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::array<char32_t, 256>> code_page_characters(int number) {
    if (number == default_code_page) return cp437_unicode;
    std::optional<Conversion> conversion = conversion_of(number);
    if (!conversion) return std::nullopt;
    std::array<char32_t, 256> characters = cp437_unicode;
    // The colour codes and the text around them are read as bytes: a code page whose
    // lower half is no ASCII (EBCDIC) is no DOS code page.
    for (unsigned char byte = 0x20; byte < 0x7F; ++byte) {
        if (conversion->character(byte) != char32_t{byte}) return std::nullopt;
    }
    for (std::size_t byte = 0x80; byte < characters.size(); ++byte) {
        characters[byte] = conversion->character(static_cast<unsigned char>(byte))
                               .value_or(replacement_character);
    }
    return characters;
}

}  // namespace charset
