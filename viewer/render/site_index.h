// The index page of a site of colour-text files: one standalone HTML5 document (no script,
// nothing fetched from elsewhere) that lists every file in the order named, each with the
// image of its first screen as a thumbnail, scaled by the browser, its line count, the
// number of colours it defines and a link to its page; a file that failed is listed with
// its error report instead. Names and reports are code page 437, as everywhere; the links
// are the files' names, each byte outside the plain ones escaped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "viewer/file/line_store.h"

namespace viewer {

struct SiteEntry {
    std::string name;                     // the file's name as shown, code page 437
    std::optional<std::string> page;      // the file name of its web page in the site
    std::optional<std::string> thumbnail; // the file name of its first screen's image
    LineNumber lines = 0;
    std::size_t colours = 0;              // distinct colour definitions
    std::optional<std::string> failure;   // the error report, where it failed
};

std::string site_index(const std::vector<SiteEntry>& entries);

// `name` as a relative URL: bytes other than letters, digits and "-._~" as %XX.
std::string url_of(std::string_view name);

}  // namespace viewer
