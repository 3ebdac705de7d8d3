// Finding a text in the lines as the page shows them: each byte as the character of its
// glyph, and the colour codes taken out as the renderer takes them out, so that a word that
// a code splits is found whole.
//
// The text is literal. Letters match without regard to case unless the text holds a
// capital letter; a capital and its small letter (A/a, Ä/ä, Ö/ö, Ü/ü, ...) are a pair,
// and ß has no capital of its own. Which character a byte shows is a value handed in, so
// that a text in another code page is searched by its own glyphs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/grammar/visible_range.h"

namespace viewer {

// The character that each byte of a line shows.
using ByteGlyphs = std::array<char32_t, 256>;
// How often each byte turns up in some text.
using ByteCounts = std::array<std::uint64_t, 256>;

// The glyphs of code page 437.
const ByteGlyphs& cp437_glyphs();

class LineMatcher {
public:
    // `text` in Unicode; an empty text matches nothing.
    LineMatcher(std::u32string_view text, const ByteGlyphs& glyphs);

    bool case_sensitive() const { return case_sensitive_; }
    // Whether the visible characters of `line` hold the text.
    bool matches(std::string_view line) const;
    // The same for a line known to hold a marker byte, or known to hold none (`coded`),
    // as the line store knows of each line.
    bool matches(std::string_view line, bool coded) const;
    // Every match in `line`, left to right, none overlapping the one before.
    std::vector<VisibleRange> matches_in(std::string_view line) const;

    // The position in the text that is least likely to be in a line, and the bytes that
    // can stand there: a line that holds none of them cannot match.
    std::size_t anchor() const { return anchor_; }
    const std::vector<unsigned char>& anchor_bytes() const { return anchor_bytes_; }
    // Moves the anchor to the position whose bytes `counts`, taken from a sample of the
    // lines to be searched, has fewest of: the guess from prose may not fit the file.
    void fit_anchor_to(const ByteCounts& counts);

private:
    void choose_anchor(const std::function<double(unsigned char)>& weight_of);
    // Whether `visible` (bytes that all show) holds the text.
    bool holds_text(std::string_view visible) const;
    // Whether the visible bytes from `at` on start with the text.
    bool matches_at(std::string_view visible, std::size_t at) const;
    // The visible bytes of `line` (the line itself when it holds no code).
    std::string_view visible_bytes(std::string_view line, std::string& buffer) const;

    bool case_sensitive_ = false;
    ByteGlyphs glyphs_;
    // What each byte compares as: its character, folded to small where case does not
    // count; a marker byte, never visible, as a value no character of the text has.
    std::array<char32_t, 256> byte_keys_{};
    std::u32string keys_;  // the text, folded alike
    std::size_t anchor_ = 0;
    std::vector<unsigned char> anchor_bytes_;
};

// The small letter of `c` where it has one; `c` itself otherwise.
char32_t small_letter(char32_t c);

}  // namespace viewer
