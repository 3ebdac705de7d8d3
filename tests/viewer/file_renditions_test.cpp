// Every rendition of a file is made from the loaded file and its palette alone: no console
// is asked for a colour, so a palette value that slot assignment never made shows in all
// four alike.
#include <gtest/gtest.h>

#include <string>

#include "charset/glyph_table.h"
#include "viewer/colour_slots.h"
#include "viewer/export_modes.h"
#include "viewer/file/loader.h"
#include "viewer/render/filter_plain_rendition.h"
#include "viewer/render/filter_rendition.h"
#include "viewer/render/html_rendition.h"

namespace viewer {
namespace {

// Collects a rendition's pieces.
struct Collected {
    std::string text;
    RenditionSink sink() {
        return [this](std::string_view piece) {
            text += piece;
            return true;
        };
    }
};

TEST(FileRenditions, AllFourShowThePaletteTheyAreGiven) {
    LineStore lines;
    SlotTable reserved;
    ASSERT_TRUE(load_bytes("\xDB\xA2" "255128000\xDB\r\n\xA1" "c\xDB" "rot\r\n", "brief.txt",
                            lines, reserved));
    SlotAssignment file = assign_slots(lines, std::move(reserved));
    ASSERT_EQ(file.slots.entry(1), "255128000");
    // The file's orange in slot 1; attribute 12, which its code names, in a blue of the
    // value's own instead of the text mode's red.
    file.palette.program(12, 0, 0, 63);

    Collected coloured;
    ASSERT_TRUE(render_file(lines, file.slots, file.palette, charset::cp437_glyphs(),
                            coloured.sink()));
    EXPECT_EQ(coloured.text,
              "\x1b[38;2;255;255;255m\xE2\x96\x88\x1b[38;2;255;130;0m\xE2\x96\x88\x1b[0m\n"
              "\x1b[38;2;0;0;255m\xE2\x96\x88rot\x1b[0m\n");

    Collected plain;
    ASSERT_TRUE(render_in_ranges(lines, file.slots, PlainStyle(charset::cp437_glyphs()), plain.sink(),
                                 rendition_layout(lines.arena().size())));
    EXPECT_EQ(plain.text, "\xE2\x96\x88\xE2\x96\x88\n\xE2\x96\x88rot\n");

    Collected page;
    ASSERT_TRUE(render_html("brief.txt", lines, file.slots, file.palette, charset::cp437_glyphs(),
                            page.sink()));
    EXPECT_NE(page.text.find(".c1{color:#ff8200}\n.c12{color:#0000ff}\n.c15{color:#ffffff}\n"),
              std::string::npos);

    ConsoleFont font;
    font.glyphs[0xDB].fill(0xFF);
    const ScreenImage image = page_image(lines, file.slots, file.palette, 1, font);
    // Rows start in column 3, cells are 9 x 16 pixels.
    EXPECT_EQ(image.pixel(2 * 9, 0), 0xFFFFFFu);
    EXPECT_EQ(image.pixel(3 * 9, 0), 0xFF8200u);
    EXPECT_EQ(image.pixel(2 * 9, 16), 0x0000FFu);
}

}  // namespace
}  // namespace viewer
