/*
 * Checks how the files of a site get their names: the base name taken from a source path, its
 * escaped form in a URL, and the way words become file names. The first two work on strings alone;
 * the last depends on files in the current folder.
 */
#include "viewer/site_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "viewer/render/site_index.h"

namespace viewer {
namespace {

TEST(Site, BaseNamesKeepTheNameButLowerTheExtension) {
    EXPECT_EQ(site_base("archiv/BRIEF.TXT"), "BRIEF.txt");
    // The extension starts at the last dot, so "Alt" keeps its capital. A dot at the very start
    // begins no extension, as .PROFIL shows.
    EXPECT_EQ(site_base("Brief.Alt.TxT"), "Brief.Alt.txt");
    EXPECT_EQ(site_base("LIESMICH"), "LIESMICH");
    EXPECT_EQ(site_base(".PROFIL"), ".PROFIL");
}

TEST(Site, UrlsEscapeAllButThePlainBytes) {
    EXPECT_EQ(url_of("BRIEF.txt.html"), "BRIEF.txt.html");
    EXPECT_EQ(url_of("a b#?%\"<.png"), "a%20b%23%3F%25%22%3C.png");
    // Bytes outside ASCII are escaped one at a time, so the two bytes of a UTF-8 letter give two
    // escapes.
    EXPECT_EQ(url_of("\xC3\x9C" "bersicht"), "%C3%9Cbersicht");
}

// The words form one name where together they name a file, as in the viewer; else each
// word is a name.
TEST(Site, NamesAsTheViewerTakesThem) {
    // The process id keeps test runs side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ctview-site-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const char* name : {"A.TXT", "b.txt", "mein brief.txt"}) std::ofstream(name) << "x\r\n";
    using Words = std::vector<std::string>;
    // The words are tried with ".txt" added, yet the name comes back as it was typed.
    EXPECT_EQ(site_names({"mein", "brief"}), Words{"mein brief"});
    EXPECT_EQ(site_names({"a", "b"}), (Words{"a", "b"}));
    EXPECT_EQ(site_names({"a", "fehlt"}), (Words{"a", "fehlt"}));
    EXPECT_EQ(site_names({"b"}), Words{"b"});
    // The working directory belongs to the whole process, so it is restored before the folder is
    // removed; later tests would otherwise run in a deleted one.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace viewer
