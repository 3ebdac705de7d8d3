// The exports: start-up as in the other modes (the usage screen, the error reports and
// their statuses), then, instead of the viewing loop, the file as a web page or one
// screen as an image. Nobody is there to press the too-many-colours message's key: a
// warning on standard error says it instead, and the surplus definitions keep the colour
// in force all the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/render/console_font.h"
#include "viewer/render/png_rendition.h"
#include "viewer/startup.h"
#include "viewer/text_code_page.h"

namespace viewer {

// With a `stream`, the colour text is read from it, as in every mode. A warning, after
// which the run goes on, is written through `diagnostics`; what ends the run early comes
// back as its complaint.

// What the web page export is asked for.
struct HtmlRequest {
    bool vga = false;                 // the page in an 8x16 font, carried in it
    std::optional<std::string> font;  // that font's file; none for the console font
    std::optional<int> code_page;     // the font of this code page from a code-page file
    TextCodePage text = cp437_text();  // the code page the text is in
};

// The whole file as a web page to the descriptor `output`. A reader that closes the pipe
// early ends the run quietly; a failed write ends it with an error report, and so does a
// font that cannot be read, before anything is written. The file is left in `keep`, when
// given, once written.
Result<Done, Complaint> run_html(std::string_view tail, console::Console& diagnostics,
                                 int output, const HtmlRequest& request = {},
                                 int stream = no_stream, PreparedFile* keep = nullptr);

// The font asked for (`file`, or the system's console font, in `code_page`), with a warning
// through `diagnostics` for the characters it lacks, after which the run goes on.
Result<ConsoleFont> chosen_font(const std::optional<std::string>& file,
                                std::optional<int> code_page, console::Console& diagnostics);

// What the image export is asked for.
struct PngRequest {
    std::string path;                 // the image file to write
    long long page = 1;               // the screen after page - 1 Page Downs
    std::optional<std::string> font;  // the font file; none for the system's console font
    std::optional<int> code_page;     // the font of this code page from a code-page file
    bool every_page = false;          // every screen instead, each in a file of its own
};

// The image of the screen after `page` - 1 Page Downs, as the viewer shows it in the
// colours of `palette`, drawn in `font`.
ScreenImage page_image(const LineStore& lines, const SlotTable& slots, const FilePalette& palette,
                       long long page, const ConsoleFont& font);

// One screen of the file as a PNG image, or every screen (see every_page.h). Any failure
// leaves the image file as it was and ends the run with an error report. The file is left
// in `keep`, when given, once written.
Result<Done, Complaint> run_png(std::string_view tail, console::Console& diagnostics,
                                const PngRequest& request, int stream = no_stream,
                                PreparedFile* keep = nullptr);

}  // namespace viewer
