#include "viewer/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/model_console.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

std::string row_text(const console::ModelConsole& console, int row) {
    std::string text;
    for (int c = 1; c <= console::screen_columns; ++c) {
        text += static_cast<char>(console.screen().cell(row, c).glyph);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(FileName, FromTheCommandTail) {
    const struct {
        std::string_view tail;
        std::string name;
    } cases[] = {
        {"", ".txt"},
        {"   ", ".txt"},
        {"readme", "readme.txt"},
        {"readme.", "readme."},
        // The last part of the path decides; a dotted folder no longer stops the rule.
        {"../readme", "../readme.txt"},
        {"./brief", "./brief.txt"},
        {"../texte/brief", "../texte/brief.txt"},
        {"texte.alt/brief", "texte.alt/brief.txt"},
        {"/home/u/.archiv/brief", "/home/u/.archiv/brief.txt"},
        {"texte/brief.", "texte/brief."},
        {"../..", "../.."},
        // A backslash is no folder mark here: the old system's path stays as written.
        {"..\\readme", "..\\readme"},
        {"texte/", "texte/.txt"},
        {"  brief.txt", "brief.txt"},
        {"brief.txt ", "brief.txt "},
        {"Brief.TXT", "Brief.TXT"},
        {"\tbrief", "\tbrief.txt"},
        {"mein brief", "mein brief.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_name_from_tail(c.tail), c.name) << c.tail;
}

TEST(NameMatch, AsTheOldDirectorySearch) {
    const struct {
        std::string_view pattern, name;
        bool matches;
    } cases[] = {
        {"brief.txt", "BRIEF.TXT", true},
        {"brief.txt", "brief.txt.bak", false},
        {"*.txt", "a.b.txt", true},
        {"*.txt", "brief.doc", false},
        // A "?" takes one character, or none at the end of a part, but never skips one.
        {"a?.txt", "ab.txt", true},
        {"a?.txt", "a.txt", true},
        {"a??.txt", "a.txt", true},
        {"a?.txt", "abc.txt", false},
        {"a?b.txt", "ab.txt", false},
        {"brief.t?t?", "brief.txt", true},
        {"?.txt", ".txt", true},
        // A "*" takes the rest of its part; what follows it there is ignored.
        {"*x.txt", "a.txt", true},
        {"a*z.txt", "abc.txt", true},
        {"a*.txt", "b.txt", false},
        {"brief.t*q", "brief.txt", true},
        {"brief.*", "brief", true},
        {"brief.", "brief", true},
        {"brief.", "brief.txt", false},
        {"*.*", ".profile", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

class ExistenceCheck : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ctview-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        make_file("Brief.TXT");
        make_file("notes.txt");
        fs::create_directory(root_ / "Texte");
        make_file("Texte/alt.txt");
        fs::create_directory(root_ / "folder.txt");
        fs::create_symlink(root_ / "notes.txt", root_ / "link.txt");
        fs::create_symlink(root_ / "gone.txt", root_ / "dangling.txt");
        ASSERT_EQ(mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
        fs::create_directory(root_ / "empty");
        fs::create_directory(root_ / "onlydir");
        fs::create_directory(root_ / "onlydir/sub");
    }
    void TearDown() override { fs::remove_all(root_); }
    void make_file(const std::string& name) { std::ofstream(root_ / name) << "x\r\n"; }
    std::string at(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(ExistenceCheck, WhatMatchesAndWhatOpens) {
    const struct {
        std::string name;
        std::optional<std::string> opened;  // relative to the folder; nullopt: no match
    } cases[] = {
        {"notes.txt", "notes.txt"},
        {"NOTES.TXT", "notes.txt"},
        {"brief.txt", "Brief.TXT"},
        {"Brief.TXT", "Brief.TXT"},
        {"texte/ALT.txt", "Texte/alt.txt"},
        {"link.txt", "link.txt"},
        {"dangling.txt", "dangling.txt"},
        {"folder.txt", std::nullopt},
        {"pipe.txt", std::nullopt},
        {"missing.txt", std::nullopt},
        {"nowhere/notes.txt", std::nullopt},
        {"*.txt", "*.txt"},
        {"n?tes.*", "n?tes.*"},
        {"notes?.txt", "notes?.txt"},
        {"*s.doc", std::nullopt},
        {"*.doc", std::nullopt},
        {"empty/", std::nullopt},
        {"onlydir/", std::nullopt},
        {"Texte/", "Texte/"},
    };
    for (const auto& c : cases) {
        const auto found = find_file(at(c.name));
        if (!c.opened) {
            EXPECT_FALSE(found) << c.name << " found " << found.value_or("");
        } else {
            EXPECT_EQ(found.value_or("<none>"), at(*c.opened)) << c.name;
        }
    }
}

TEST_F(ExistenceCheck, WhyNothingMatched) {
    const struct {
        std::string name;
        std::string why;
    } cases[] = {
        {"missing.txt", "keine solche Datei"},
        {"nowhere/notes.txt", "keine solche Datei"},
        {"folder.txt", "ist ein Ordner"},
        {"pipe.txt", "ist keine gew\x94hnliche Datei"},
        {"*.doc", "keine Datei passt dazu"},
        {"empty/", "in diesem Ordner steht keine Datei"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(find_file(at(c.name))) << c.name;
        EXPECT_EQ(why_not_found(at(c.name)), c.why) << c.name;
    }
}

TEST_F(ExistenceCheck, OnlyAFifoAsGivenIsReadAsAStream) {
    EXPECT_TRUE(names_a_stream(at("pipe.txt")));
    for (const char* name : {"pipe", "notes.txt", "folder.txt", "missing.txt", "dangling.txt"}) {
        EXPECT_FALSE(names_a_stream(at(name))) << name;
    }
    EXPECT_FALSE(names_a_stream(""));
}

TEST(StandardInput, TheStreamIsShownAndTheTailIgnored) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string text = "\xA1" "cvom Strom\r\nzweite\r\n\x1A" "danach\r\n";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    console::ModelConsole console;
    console.screen().set_rows(24);
    const int status = run_viewer("nosuchfile", console, ends[0]);
    close(ends[0]);
    EXPECT_EQ(status, exit_viewed);
    EXPECT_EQ(console.status().substr(0, 38), "  Standardeingabe  Zeilen 1-2 von 2  E");
}

TEST(StandardInput, AFailedReadIsAnErrorStop) {
    console::ModelConsole console;
    const int folder = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const int status = run_viewer("", console, folder);
    close(folder);
    EXPECT_EQ(status, exit_error_stop);
    EXPECT_EQ(row_text(console, 1).rfind("Error 75 in standard input", 0), 0u) << row_text(console, 1);
}

TEST(UsageScreen, ThreeLinesInGreyBelowOneInGreen) {
    console::ModelConsole console;
    console.place_cursor(3, 1);
    const int status = run_viewer("   ", console);
    EXPECT_EQ(status, exit_usage);
    EXPECT_EQ(row_text(console, 3),
              "\xDC\xDC parlo0 \xDC\xDC\xDC schnellansicht f\x81r farbig formatierte texte "
              "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC kor/un \xDC\xDC");
    EXPECT_EQ(row_text(console, 3).size(), 77u);
    EXPECT_EQ(row_text(console, 4), "");
    EXPECT_EQ(row_text(console, 5), "Es mu\xE1 eine Textdatei als Parameter angegeben werden!");
    EXPECT_EQ(row_text(console, 6), "Dann kann mit den Pfeil- und Bild-Tasten gebl\x84ttert werden.");
    EXPECT_EQ(row_text(console, 7),
              "Mit der Taste [P] kann die Palette der benutzten Farben angezeigt werden.");
    EXPECT_EQ(console.screen().cell(3, 1).attribute, 0x0A);
    EXPECT_EQ(console.screen().cell(5, 1).attribute, 0x07);
    EXPECT_EQ(console.screen().attribute(), 0x07);
    EXPECT_EQ(row_text(console, 8), "ctview: .txt: keine solche Datei");
    EXPECT_EQ(console.screen().cursor_row(), 9);
    EXPECT_EQ(console.keys_waited(), 0u);
}

TEST(Terminal, PagesNeedOneThatCanShowThem) {
    for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux", "dumb-ish"}) {
        EXPECT_FALSE(unusable_terminal(term)) << term;
    }
    for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"}) {
        const auto why = unusable_terminal(term);
        ASSERT_TRUE(why) << (term ? term : "unset");
        EXPECT_EQ(why->rfind("ctview: ", 0), 0u) << *why;
        EXPECT_NE(why->find("NO_COLOR=1 ctview DATEI | cat"), std::string::npos) << *why;
    }
    EXPECT_NE(unusable_terminal("dumb")->find("TERM=dumb"), std::string::npos);
}

TEST(ErrorReport, StartsOnAFreshLineAndStaysOpen) {
    console::ModelConsole console;
    console.set_colours(12, 0);
    console.write_text("prompt");
    write_error_report(ErrorStop{53, "in brief.txt"}, console);
    EXPECT_EQ(row_text(console, 2), "Error 53 in brief.txt");
    EXPECT_EQ(console.screen().cell(2, 1).attribute, 0x07);
    EXPECT_EQ(console.screen().cursor_row(), 2);
}

TEST(ExitSequence, ClearsInGreyOnBlack) {
    console::ModelConsole console;
    console.set_colours(14, 3);
    console.write_text("page");
    run_exit_sequence(SavedPalette{}, console);
    EXPECT_EQ(console.screen().cell(1, 1), (console::Cell{' ', 0x07}));
    EXPECT_EQ(console.screen().cursor_row(), 1);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

}  // namespace
}  // namespace viewer
