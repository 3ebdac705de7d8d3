/*
 * Checks the number of pages against the viewing loop's own paging, and the file name each page's
 * image gets.
 */
#include "viewer/every_page.h"

#include <gtest/gtest.h>

#include "viewer/viewing_loop.h"

namespace viewer {
namespace {

// A page is a top line that Page Down reaches from the top and moves to.
TEST(EveryPage, CountsTheTopLinesPageDownReaches) {
    for (LineNumber count = 0; count <= 200; ++count) {
        long long pages = 1;
        for (LineNumber top = 1;; ++pages) {
            // The length is given because the key starts with a zero byte, where a plain C string
            // would end. An unchanged top line means the last page is reached.
            const LineNumber next = move_top_line(top, count, std::string("\0Q", 2));
            if (next == top) break;
            top = next;
        }
        EXPECT_EQ(page_count(count), pages) << count << " lines";
    }
}

// The page number is padded to the digits of the page count, so 7 of 11 becomes "07". It goes
// before the last part's ending; ".png" counts as a name without one.
TEST(EveryPage, NamesTheImagesWithTheirNumbersPadded) {
    const struct {
        std::string path;
        long long page, pages;
        std::string name;
    } cases[] = {
        {"bild.png", 1, 1, "bild-1.png"},
        {"bild.png", 7, 11, "bild-07.png"},
        {"bild.png", 100, 100, "bild-100.png"},
        {"seiten/bild.alt.png", 2, 10, "seiten/bild.alt-02.png"},
        {"ordner.neu/bild", 3, 5, "ordner.neu/bild-3"},
        {".png", 1, 2, ".png-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_image_name(c.path, c.page, c.pages), c.name) << c.path;
    }
}

}  // namespace
}  // namespace viewer
