// The characters of a DOS code page as Unicode. The lower half is code page 437's, with
// the graphic forms that DOS showed for 0x01..0x1F and 0x7F whatever the code page; the
// upper half comes from the C library's conversion tables (iconv: IBM850 and so on), built
// when asked for.
#pragma once

#include <array>
#include <optional>

namespace charset {

inline constexpr int default_code_page = 437;

// The 256 characters of code page `number`; none where the C library knows no single-byte
// code page of that number whose lower half is ASCII. A byte that the code page leaves
// undefined reads as U+FFFD.
std::optional<std::array<char32_t, 256>> code_page_characters(int number);

}  // namespace charset
