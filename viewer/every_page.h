// Every page of a file as images: the screens that Page Down shows from the top, one after
// another (page k is the top line that k - 1 Page Downs reach, up to the last that moves),
// each as `--png --page k` draws it, written on several threads at once. The screens are
// drawn in order on one console, as the viewer draws them, since the marks that a frame
// leaves in columns 1, 2, 79 and 80 stay for the frames after it; only the images are made
// in parallel.
#pragma once

#include <optional>
#include <string>

#include "viewer/errors/result.h"
#include "viewer/file/line_store.h"
#include "viewer/render/console_font.h"
#include "viewer/slots/file_palette.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// How many pages the viewer shows of `count` lines on a page of 25 rows.
long long page_count(LineNumber count);

// The image of page `page` of `pages`: `path` with "-" and the page's number, padded with
// zeros to the digits of `pages`, before its extension ("bild.png" -> "bild-07.png").
std::string page_image_name(const std::string& path, long long page, long long pages);

// Writes every page's image under the names page_image_name gives, `threads` at a time.
// Stops at the first failure, or when a signal that ends the program waits; the images
// already written stay.
Result<Done> write_every_page(const LineStore& lines, const SlotTable& slots,
                              const FilePalette& palette, const ConsoleFont& font,
                              const std::string& path, std::size_t threads);

}  // namespace viewer
