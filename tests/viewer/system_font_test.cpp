/*
 * Checks which console font files are tried and in what order. configured_fonts turns settings
 * written as shell assignments into paths and gets plain strings here, while
 * system_font_candidates reads the settings from a file and drops paths that do not exist, so its
 * test creates real files.
 */
#include "viewer/render/system_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace viewer {
namespace {

using Files = std::vector<std::string>;

// The name as it stands comes first, then the name with each ending, in the order in which they
// are to be tried.
Files with_endings(const std::string& path) {
    return {path, path + ".psf.gz", path + ".psfu.gz", path + ".psf", path + ".psfu"};
}

TEST(ConfiguredFonts, SettingsNameTheFilesToTryInOrder) {
    // FONTSIZE=8x16 and FONTSIZE=16 both lead to the 16 in a name such as Lat15-Fixed16.psf.gz.
    // Another size, a missing face or CODESET=guess gives no path at all rather than a near match.
    const struct {
        const char* what;
        std::string settings;
        Files files;
    } cases[] = {
        {"the usual settings", "CODESET=\"Lat15\"\nFONTFACE=\"Fixed\"\nFONTSIZE=\"8x16\"\n",
         {"/f/Lat15-Fixed16.psf.gz"}},
        {"a size of 16 alone, unquoted, with a comment",
         "# console\nCODESET=Uni2 # code set\nFONTFACE='VGA'\nFONTSIZE=16\n",
         {"/f/Uni2-VGA16.psf.gz"}},
        {"FONT overrides the rest, each name with the endings",
         "CODESET=Lat15\nFONTFACE=Fixed\nFONTSIZE=8x16\nFONT=\"mine.psf.gz /abs/other\"\n",
         [] {
             // A name that already has an ending gives one path; the one without gives five. The
             // absolute name keeps its own folder instead of going below /f.
             Files files{"/f/mine.psf.gz"};
             for (const auto& file : with_endings("/abs/other")) files.push_back(file);
             return files;
         }()},
        {"another size", "CODESET=Lat15\nFONTFACE=Terminus\nFONTSIZE=16x32\n", {}},
        {"a code set left to the locale", "CODESET=guess\nFONTFACE=Fixed\nFONTSIZE=8x16\n", {}},
        {"no face", "CODESET=Lat15\nFONTSIZE=8x16\n", {}},
        {"the last assignment counts, with export",
         "FONTFACE=Fixed\nexport FONTFACE=VGA\nCODESET=Lat2\nFONTSIZE=8x16\n",
         {"/f/Lat2-VGA16.psf.gz"}},
        {"no settings", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(configured_fonts(c.settings, "/f"), c.files) << c.what;
}

// The configured font comes before the default, and files that do not exist are left out.
TEST(SystemFontCandidates, TheConfiguredFontThenTheDefaultsThatExist) {
    const std::string folder = testing::TempDir();
    const std::string settings = folder + "console-setup-test";
    const std::string font = folder + "Mine-Face16.psf.gz";
    std::ofstream(font) << "x";
    // Two names in one setting, the second without a file, so that one run shows both the order
    // and the dropping.
    std::ofstream(settings) << "FONT=\"" << font << " " << folder << "missing.psf\"\n";

    const Files found = system_font_candidates(settings);
    // Asserted, since front() needs an element.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), font);
    // The defaults differ from system to system, so the rest of the list is checked just for the
    // missing file.
    for (const auto& file : found) EXPECT_EQ(file.find("missing"), std::string::npos) << file;
    std::remove(font.c_str());
    std::remove(settings.c_str());
}

}  // namespace
}  // namespace viewer
