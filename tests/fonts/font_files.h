// Font files made up in memory for the tests: bitmaps whose glyphs all differ, and the
// forms that carry them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/font_reader.h"

namespace fonts::testing {

// 256 glyphs of 16 rows that all differ from one another, except that 0x00 and 0x20 are
// both blank, as a console font's table gives the two one character.
std::string varied_bitmap();

std::string pixel_array_of(const std::string& bitmap);
std::string little_endian(std::uint32_t value, unsigned width = 4);
std::string utf8(char32_t c);
std::string gzip(const std::string& bytes);

std::string psf1(const std::string& glyphs, std::uint8_t mode = 0, std::uint8_t height = 16);
std::string psf2(const std::string& glyphs, std::uint32_t count, std::uint32_t flags,
                 const std::string& table, std::uint32_t width = 8);

// The glyphs as one bitmap string, byte 16*b + r for row r of byte b's glyph.
std::string bitmap_of(const Font& font);

FontResult read(const std::string& bytes, const FontRequest& request = {});

// The font of a reading that must succeed; a refusal fails the test.
FontReading reading_of(const std::string& bytes, const FontRequest& request = {});

// One screen font of a code page: its glyphs as a bitmap of `height` rows per character.
struct CpiFont {
    std::uint8_t height = 16;
    std::string bitmap;
};

struct CpiCodePage {
    int code_page = 437;
    std::vector<CpiFont> fonts;
    std::uint16_t device_type = 1;
};

enum class CpiLayout { font, font_nt, drfont };

// A .CPI file of the code pages in `pages`, laid out as `layout` lays it out.
std::string cpi_file(const std::vector<CpiCodePage>& pages, CpiLayout layout);

// One code page's entry alone, as the .cp files of console fonts keep it.
std::string code_page_entry_file(const CpiCodePage& page);

}  // namespace fonts::testing
