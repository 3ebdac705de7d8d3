/*
 * Builds the HTML index page of a set of entries: site_index puts the title into a fixed head,
 * appends one list item per entry in the order given, and closes the page. Names and failure texts
 * pass through html_text and link targets through url_of before they are joined to the markup.
 */
#include "viewer/render/site_index.h"

#include <cstdio>

#include "viewer/render/html_rendition.h"

namespace viewer {

namespace {

constexpr std::string_view index_head =
    "<!DOCTYPE html>\n"
    "<html lang=\"de\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width\">\n"
    "<title>TITLE</title>\n"
    "<style>\n"
    "html,body{margin:0;background:#000;color:#aaaaaa;"
    "font:16px/1.25 \"DejaVu Sans Mono\",\"Liberation Mono\",monospace}\n"
    "h1{margin:16px;font-size:20px;color:#ffffff}\n"
    "ul{list-style:none;margin:0;padding:0 8px;display:flex;flex-wrap:wrap}\n"
    "li{margin:8px;width:360px}\n"
    "img{display:block;width:360px;height:200px}\n"
    "a{color:#55ffff}\n"
    ".fehler{color:#ff5555}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>TITLE</h1>\n"
    "<ul>\n";

// Split in two because a hex escape takes in every hex digit that follows: in one piece, the "be"
// would count as part of the escape.
constexpr std::string_view index_title = "\x9A" "bersicht";

constexpr std::string_view index_end = "</ul>\n</body>\n</html>\n";

// A number of things and the word for them, one or many.
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The name, a link to the page where there is one.
std::string linked(const SiteEntry& entry, const std::string& inner) {
    // `inner` goes in as it stands, so callers pass finished HTML, with any text in it already
    // escaped.
    if (!entry.page) return inner;
    return "<a href=\"" + url_of(*entry.page) + "\">" + inner + "</a>";
}

std::string entry_item(const SiteEntry& entry) {
    std::string item = "<li>";
    // A failed entry shows no picture even when it has a thumbnail, and its message takes the
    // place of the counts.
    if (entry.thumbnail && !entry.failure) {
        item += linked(entry, "<img src=\"" + url_of(*entry.thumbnail) + "\" alt=\"\">");
    }
    item += "<p>" + linked(entry, html_text(entry.name)) + "</p>";
    if (entry.failure) {
        item += "<p class=fehler>" + html_text(*entry.failure) + "</p>";
    } else {
        item += "<p>" + counted(static_cast<std::size_t>(entry.lines), "Zeile", "Zeilen") + ", " +
                counted(entry.colours, "Farbe", "Farben") + "</p>";
    }
    return item + "</li>\n";
}

}  // namespace

// Percent-encodes byte by byte all but letters, digits and - . _ ~. A slash is encoded too, so a
// name stays one path segment: "a b/c" becomes "a%20b%2Fc".
std::string url_of(std::string_view name) {
    std::string url;
    for (const char c : name) {
        // Where char is signed, a byte from 0x80 up would be negative and print as more than two
        // hex digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            url += c;
            continue;
        }
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        url += escaped;
    }
    return url;
}

std::string site_index(const std::vector<SiteEntry>& entries) {
    std::string page(index_head);
    const std::string title = html_text(index_title);
    // Each search starts again from the top, so the loop ends only while the inserted title does
    // not contain the placeholder. It runs before the entries are appended, which leaves an entry
    // named TITLE untouched.
    for (auto at = page.find("TITLE"); at != std::string::npos; at = page.find("TITLE")) {
        page.replace(at, 5, title);
    }
    for (const SiteEntry& entry : entries) page += entry_item(entry);
    return page + std::string(index_end);
}

}  // namespace viewer
