/*
 * Checks the way from the words of a command line to a file: completing the name, matching it,
 * finding it on disk, saying why nothing was found, and telling several files from one name with
 * blanks. The first two tests are plain tables of strings. The others work on a real folder that
 * ExistenceCheck builds anew for each test; SeveralNames adds files to it and makes it the current
 * folder.
 */
#include "viewer/file/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Blanks in front are dropped, while those behind and a leading tab stay. ".txt" is added only if
// the last part of the path has no dot, so "readme." stays as it is and "texte.alt/brief" is
// completed. An empty tail ends up as ".txt".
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
        // A name that ends in the folder mark stands for any file in it.
        {"texte/", "texte/"},
        {"/", "/"},
        {"  brief.txt", "brief.txt"},
        {"brief.txt ", "brief.txt "},
        {"Brief.TXT", "Brief.TXT"},
        {"\tbrief", "\tbrief.txt"},
        {"mein brief", "mein brief.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_name_from_tail(c.tail), c.name) << c.tail;
}

// Name and ending are matched as separate parts, split at the last dot: "a.b.txt" is "a.b" and
// "txt", so "*.txt" takes it. Case does not count, and an empty ending is the same as none, so
// "brief." matches "brief".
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

// Builds a folder with one entry of each kind the search has to tell apart: files, folders, links
// and a FIFO.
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
        // The target is never created, so this link leads nowhere.
        fs::create_symlink(root_ / "gone.txt", root_ / "dangling.txt");
        // Nothing writes to this FIFO, so a search that opened it for reading would wait for ever
        // instead of judging it by its kind.
        ASSERT_EQ(mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
        fs::create_directory(root_ / "empty");
        fs::create_directory(root_ / "onlydir");
        // Unlike "empty", this folder has an entry, but no file among its entries.
        fs::create_directory(root_ / "onlydir/sub");
    }
    void TearDown() override { fs::remove_all(root_); }
    void make_file(const std::string& name) { std::ofstream(root_ / name) << "x\r\n"; }
    std::string at(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
};

// A plain name comes back as spelled on disk, folders included: "texte/ALT.txt" gives
// "Texte/alt.txt". A pattern that matches comes back as it was given. The dangling link counts as
// found, so its missing target does not show at this stage.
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

// The reason depends on the kind of name: a plain name, a pattern and a name ending in "/" each
// have their own wording. A folder that holds only another folder is described like an empty one.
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
        {"onlydir/", "in diesem Ordner steht keine Datei"},
        {"nowhere/", "kein solcher Ordner"},
    };
    for (const auto& c : cases) {
        // The reason is asked only for names the search refuses, so each row proves that first.
        ASSERT_FALSE(find_file(at(c.name))) << c.name;
        EXPECT_EQ(why_not_found(at(c.name)), c.why) << c.name;
    }
}

// The name is taken literally: "pipe" is not completed to "pipe.txt" here, and an empty name is no
// stream.
TEST_F(ExistenceCheck, OnlyAFifoAsGivenIsReadAsAStream) {
    EXPECT_TRUE(names_a_stream(at("pipe.txt")));
    for (const char* name : {"pipe", "notes.txt", "folder.txt", "missing.txt", "dangling.txt"}) {
        EXPECT_FALSE(names_a_stream(at(name))) << name;
    }
    EXPECT_FALSE(names_a_stream(""));
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Names relative to the folder, as a shell in it passes them.
class SeveralNames : public ExistenceCheck {
protected:
    void SetUp() override {
        // Comes first, because it creates the folder that the lines below enter and fill.
        ExistenceCheck::SetUp();
        was_ = fs::current_path();
        fs::current_path(root_);
        // "a b.txt" stands beside "a.txt" and "b.txt", so the words "a" and "b" could mean one
        // file or two, and the test can show which reading wins.
        make_file("a b.txt");
        make_file("a.txt");
        make_file("b.txt");
    }
    void TearDown() override {
        // The current folder belongs to the whole process, so it is put back before the test
        // folder is removed; later tests would otherwise run in a folder that is gone.
        fs::current_path(was_);
        ExistenceCheck::TearDown();
    }
    fs::path was_;
};

// It is all or nothing: one word that is missing, a folder or a FIFO means no list at all, and a
// single word is never several. "a" and "notes" do count as several, since no file is called "a
// notes.txt".
TEST_F(SeveralNames, EachWordAFileWhereTheWholeTailNamesNone) {
    const struct {
        std::vector<std::string> words;
        bool several;
    } cases[] = {
        {{"notes.txt", "brief"}, true},
        {{"NOTES", "Brief.TXT", "texte/alt"}, true},
        {{"n?tes.txt", "*.TXT"}, true},
        {{"a", "notes"}, true},
        // The whole tail as one name comes first: "a b" is the file "a b.txt".
        {{"a", "b"}, false},
        {{"notes.txt", "missing.txt"}, false},
        {{"notes.txt", "folder.txt"}, false},
        {{"notes.txt", "pipe.txt"}, false},
        {{"notes.txt"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::string tail;
        for (const auto& word : c.words) tail += (tail.empty() ? "" : " ") + word;
        const auto files = files_named_one_by_one(tail, c.words);
        EXPECT_EQ(files.has_value(), c.several) << tail;
        // The words come back as typed, without ".txt" or the spelling on disk. The check on files
        // keeps a row that already failed above from reading an empty optional.
        if (files && c.several) EXPECT_EQ(*files, c.words);
    }
}

}  // namespace
}  // namespace viewer
