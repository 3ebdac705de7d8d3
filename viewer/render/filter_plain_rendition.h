// The file as plain text for other programs, when NO_COLOR asks for no colours: the same
// UTF-8 glyphs and lines as the coloured rendition, the codes consumed alike, but not one
// escape, so that grep, wc and diff tools see the words as they stand.
#pragma once

#include <cstdint>
#include <string_view>

#include "charset/glyph_table.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/slot_table.h"
#include "viewer/render/filter_rendition.h"
#include "viewer/render/rendition_ranges.h"

namespace viewer {

// A style of the colour walk that writes no colour at all.
class PlainStyle {
public:
    // The glyphs are kept by reference.
    explicit PlainStyle(const charset::GlyphTable& glyphs) : glyphs_(&glyphs) {}

    static constexpr std::size_t colour_room = 0;
    static constexpr std::size_t line_room = 1;
    static constexpr std::size_t longest_glyph = AnsiStyle::longest_glyph;

    static std::uint64_t special_bytes(const char* chunk) {
        return AnsiStyle::special_bytes(chunk);
    }
    const charset::GlyphTable& glyphs() const { return *glyphs_; }

    // One colour for every attribute: no change is ever written.
    std::uint32_t rgb(int) const { return 0; }
    char* change_colour(int, bool, char* out) const { return out; }
    char* open_line(LineNumber, char* out) const { return out; }
    char* end_line(bool, int, char* out) const {
        *out = '\n';
        return out + 1;
    }

private:
    const charset::GlyphTable* glyphs_;
};

// Renders the file without colours, with the glyphs of `glyphs`, to the open descriptor
// `fd`. Expects SIGPIPE to be ignored, so that a closed pipe shows as EPIPE.
OutputResult write_plain_rendition(const LineStore& lines, const SlotTable& slots,
                                   const charset::GlyphTable& glyphs, int fd);

}  // namespace viewer
