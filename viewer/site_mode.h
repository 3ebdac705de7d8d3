// A site of colour-text files: each file named on the command line converted into one
// folder, its web page (BASE.html) and the image of its first screen (BASE.png, or every
// page as BASE-k.png), BASE being the file's name with its extension in lower case; with
// the web pages, index.html lists them all. The names are taken as the viewer takes them:
// the words as one name where together they name a file, else each word a name of its own,
// with ".txt" added and letters matched without regard to case; a file named twice is
// converted once. Files are converted one per core at a time; a file that cannot be
// converted is reported in one line and listed in the index with that report, and the
// others are written all the same.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "viewer/errors/complaint.h"
#include "viewer/errors/result.h"

namespace viewer {

struct SiteRequest {
    std::string folder;               // made where it is missing
    bool html = false;                // web pages and the index
    bool images = false;              // the images
    long long page = 1;               // the image of the screen after page - 1 Page Downs
    bool every_page = false;          // every page's image instead
    bool vga = false;                 // the web pages in the console's 8x16 font
    std::optional<std::string> font;  // that font's file, also the images'
    std::optional<int> code_page;
};

// The names that `words` give, in order, as the viewer takes them (see above).
std::vector<std::string> site_names(const std::vector<std::string>& words);

// BASE for the file `found` (a path): its last part, the extension in lower case.
std::string site_base(const std::string& found);

// Writes the site. While standard error is a terminal (`progress`), a line there shows
// the files done and the one at hand. Ends with a complaint of one line per failed file
// (status 1), or one that ends it at once when the folder or the font cannot be had.
Result<Done, Complaint> run_site(const std::vector<std::string>& words,
                                 console::Console& diagnostics, const SiteRequest& request,
                                 bool progress);

}  // namespace viewer
