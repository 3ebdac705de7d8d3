#include "viewer/render/data_url.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

// The cases of RFC 4648: every count of bytes left over after the last whole group, and
// bytes with the top bit set, which a signed char would spoil.
TEST(DataUrl, Base64OfEveryRemainder) {
    const struct {
        std::string_view bytes;
        std::string_view digits;
    } cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xff\xfe\x80", "//6A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_url("font/ttf", c.bytes), "data:font/ttf;base64," + std::string(c.digits))
            << c.bytes;
    }
}

}  // namespace
}  // namespace viewer
