#include "viewer/file/loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace viewer {
namespace {

std::vector<std::string> lines_of(const LineStore& store) {
    std::vector<std::string> lines;
    for (LineNumber i = 1; i <= store.count(); ++i) lines.emplace_back(store.line(i));
    return lines;
}

// The attributes 1..15 whose entries hold the reserved mark, as a string of digits "1 3 12".
std::string reserved_of(const SlotTable& slots) {
    std::string reserved;
    for (int a = 1; a <= slot_count; ++a) {
        if (slots.entry(a) == reserved_mark) {
            if (!reserved.empty()) reserved += ' ';
            reserved += std::to_string(a);
        }
        EXPECT_TRUE(slots.entry(a).empty() || slots.entry(a) == reserved_mark) << a;
    }
    return reserved;
}

std::vector<std::string> definitions_of(const LineStore& store) {
    std::vector<std::string> texts;
    for (const DefinitionText& definition : store.definitions()) texts.emplace_back(definition.view());
    return texts;
}

// A reader that walks the lines in order has the bytes only checked, not indexed: the lines
// it walks, their marks, the slots and any error report are those of the indexed store.
void expect_same_walked(const std::string& bytes, const Result<Done>& whole_loaded,
                        const LineStore& whole, const SlotTable& whole_slots) {
    LineStore walked;
    SlotTable slots;
    const LineUse walk_only{[](std::size_t) { return true; }};
    const auto loaded = load_bytes(bytes, "t.txt", walked, slots, 1, 0, walk_only);
    ASSERT_EQ(loaded.ok(), whole_loaded.ok());
    if (!loaded) {
        EXPECT_EQ(loaded.failure().number, whole_loaded.failure().number);
        EXPECT_EQ(loaded.failure().location, whole_loaded.failure().location);
        return;
    }
    ASSERT_TRUE(walked.only_checked());
    EXPECT_EQ(walked.count(), 0);
    std::vector<std::string> lines;
    walked.walk_lines([&](LineNumber i, std::string_view line, bool marked) {
        EXPECT_EQ(i, static_cast<LineNumber>(lines.size() + 1));
        EXPECT_EQ(marked, holds_marker(line)) << "line " << i;
        lines.emplace_back(line);
    });
    EXPECT_EQ(lines, lines_of(whole));
    EXPECT_EQ(reserved_of(slots), reserved_of(whole_slots));
    EXPECT_EQ(definitions_of(walked), definitions_of(whole));
}

// A large file is cut in pieces on several threads at once: the store, the slots and any
// error report come out as from one cut from start to end, however many pieces there are,
// of one size or shrinking (more pieces than threads). So do they where the bytes are only
// checked, for a walk.
void expect_same_in_pieces(const std::string& bytes) {
    LineStore whole;
    SlotTable whole_slots;
    const auto whole_loaded = load_bytes(bytes, "t.txt", whole, whole_slots);
    expect_same_walked(bytes, whole_loaded, whole, whole_slots);
    struct Layout {
        std::size_t pieces;
        std::size_t threads;
    };
    for (const auto [pieces, threads] : {Layout{2, 2}, {3, 3}, {5, 5}, {16, 16}, {16, 3}}) {
        const std::string layout = std::to_string(pieces) + " pieces on " + std::to_string(threads);
        LineStore cut;
        SlotTable slots;
        const auto loaded = load_bytes(bytes, "t.txt", cut, slots, pieces, threads);
        ASSERT_EQ(loaded.ok(), whole_loaded.ok()) << layout;
        if (!loaded) {
            const ErrorStop& stop = loaded.failure();
            EXPECT_EQ(stop.number, whole_loaded.failure().number) << layout;
            EXPECT_EQ(stop.location, whole_loaded.failure().location) << layout;
            continue;
        }
        EXPECT_EQ(lines_of(cut), lines_of(whole)) << layout;
        EXPECT_EQ(reserved_of(slots), reserved_of(whole_slots)) << layout;
        EXPECT_EQ(definitions_of(cut), definitions_of(whole)) << layout;
        for (LineNumber line = 1; line <= whole.count() + 1; ++line) {
            ASSERT_EQ(cut.last_marked_line_before(line), whole.last_marked_line_before(line))
                << layout << ", line " << line;
            ASSERT_EQ(cut.is_marked(line), holds_marker(cut.line(line))) << layout << ", line " << line;
        }
    }
}

// A case's description as a test name: letters and digits kept, the rest '_'.
std::string test_name_of(std::string what) {
    for (char& c : what) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return what;
}

struct LineCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

// A failing case is shown by its description, not as the raw bytes of its value.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, CutsTheBytesIntoLines) {
    const LineCase& c = GetParam();
    LineStore store;
    SlotTable slots;
    ASSERT_TRUE(load_bytes(c.bytes, "t.txt", store, slots));
    EXPECT_EQ(lines_of(store), c.lines);
    expect_same_in_pieces(c.bytes);
}

const std::string long_line(longest_line, 'x');

INSTANTIATE_TEST_SUITE_P(
    Loader, LineRules,
    ::testing::Values(
        LineCase{"empty file", "", {}},
        LineCase{"end of data first", "\x1a" "abc\r", {}},
        LineCase{"one carriage return", "\r", {""}},
        LineCase{"two CR LF", "\r\n\r\n", {"", ""}},
        LineCase{"CR then CR LF", "\r\r\n", {"", ""}},
        LineCase{"line feeds end the lines of a Unix file", "abc\ndef\n", {"abc", "def"}},
        LineCase{"Unix empty lines, last line without end", "\n\nz", {"", "", "z"}},
        LineCase{"one CR keeps line feeds in their lines", "abc\ndef\rghi\n", {"abc\ndef", "ghi\n"}},
        LineCase{"a CR after the end of data counts for nothing", "abc\nde\x1a\r\n", {"abc", "de"}},
        LineCase{"longest Unix line loads", long_line + "\nz", {long_line, "z"}},
        LineCase{"LF before CR", "abc\n\rdef", {"abc\n", "def"}},
        LineCase{"last line without end", "abc\r\ndef", {"abc", "def"}},
        LineCase{"final CR LF adds nothing", "abc\r\ndef\r\n", {"abc", "def"}},
        LineCase{"LF after LF stays", "a\r\n\nb", {"a", "\nb"}},
        LineCase{"data ends at 1A", "abc\x1a" "def\r\n", {"abc"}},
        LineCase{"1A after CR keeps the LF out", "abc\r\x1a\n", {"abc"}},
        LineCase{"LF line before the end of data", "xxxx\r\n\n\x1a", {"xxxx", "\n"}},
        LineCase{"control bytes are characters", std::string("a\0\tb\x1b\r", 6),
                 {std::string("a\0\tb\x1b", 5)}},
        LineCase{"longest line loads", long_line + "\r\nz", {long_line, "z"}}),
    [](const auto& info) { return test_name_of(info.param.what); });

struct ReservationCase {
    const char* what;
    std::string bytes;
    std::string reserved;
};

void PrintTo(const ReservationCase& c, std::ostream* out) { *out << c.what; }

class ReservationScan : public ::testing::TestWithParam<ReservationCase> {};

TEST_P(ReservationScan, ReservesTheAttributesOfTheCodes) {
    const ReservationCase& c = GetParam();
    LineStore store;
    SlotTable slots;
    ASSERT_TRUE(load_bytes(c.bytes, "t.txt", store, slots));
    EXPECT_EQ(reserved_of(slots), c.reserved);
    expect_same_in_pieces(c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, ReservationScan,
    ::testing::Values(
        ReservationCase{"no codes", "plain \xa2" "255000000 text\r\n", ""},
        ReservationCase{"lower and upper hex", "\xa1" "c\r\xa1" "C x \xa1" "f", "12 15"},
        ReservationCase{"adjacent codes", "\xa1" "1\xa1" "2", "1 2"},
        ReservationCase{"marker as digit", "\xa1" "1\xa1\xa1" "2", "1"},
        ReservationCase{"marker inside a definition", "\xa2" "12\xa1" "3456789", "3"},
        ReservationCase{"digit zero and non-digits", "\xa1" "0\xa1g\xa1 \xa1\xa2", ""},
        ReservationCase{"marker at line end", "\xa1\r\n5", ""},
        ReservationCase{"code never reaches the next line", "\xa1\r9", ""},
        ReservationCase{"worked example", "\xa1" "cHallo \xa2" "255128000 Welt", "12"},
        ReservationCase{"every digit",
                        "\xa1" "1\xa1" "2\xa1" "3\xa1" "4\xa1" "5\xa1" "6\xa1" "7\xa1" "8\r"
                        "\xa1" "9\xa1" "a\xa1" "B\xa1" "c\xa1" "D\xa1" "e\xa1" "F",
                        "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        ReservationCase{"after end of data", "x\x1a\xa1" "5", ""}),
    [](const auto& info) { return test_name_of(info.param.what); });

TEST(Loader, LineOfOneByteTooManyStopsWithItsNumber) {
    for (const std::string end : {"\r\n", "\n"}) {
        LineStore store;
        SlotTable slots;
        const auto loaded = load_bytes(
            "a" + end + "b" + end + std::string(longest_line + 1, 'x') + end, "brief.txt", store,
            slots);
        ASSERT_FALSE(loaded) << end.size();
        EXPECT_EQ(loaded.failure().number, 15) << end.size();
        EXPECT_EQ(loaded.failure().location, "in brief.txt, line 3") << end.size();
    }
}

// Pieces end after line ends, so a piece may be empty or hold the whole file; the 0x1A and
// the long lines are in one piece or another, and more than 4096 lines give blocks of the
// index that begin inside a piece.
TEST(Loader, CutsAlikeInPieces) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += "Zeile " + std::to_string(i) + (i % 7 == 0 ? " \xa1" "c rot \xa2" "255000000" : "");
        if (i % 4099 == 0) bytes += "\xa1" + std::string(1, "123456789ABCDEF"[i % 15]);
        bytes += i % 5 == 0 ? "\r" : i % 11 == 0 ? "\n\r" : "\r\n";
    }
    std::string unix_bytes = bytes;
    std::erase(unix_bytes, '\r');
    const std::string ending = "\xa1" "5 letzte\r\n\x1a" "danach \xa1" "9\r\n";
    const std::string long_line(longest_line + 1, 'x');
    for (const std::string& file :
         {bytes, bytes + ending + bytes, bytes + long_line + "\r\n" + bytes,
          bytes + "\x1a" + long_line, long_line + bytes, bytes + long_line,
          std::string(100000, 'y'), std::string(20000, '\r'), std::string(20000, '\n'),
          unix_bytes, unix_bytes + long_line + "\n" + unix_bytes, unix_bytes + "\x1a\r" + bytes,
          bytes + long_line + "\r\n" + bytes + long_line + "\r\n" + bytes + long_line}) {
        expect_same_in_pieces(file);
    }
}

// Whether its line ends are line feeds or not, a file whose first line is too long stops
// there.
TEST(Loader, LongFirstLineStopsUnderEitherLineEnd) {
    for (const std::string rest : {"\nb\n", "\r\nb\n", "\nb\r\n"}) {
        LineStore store;
        SlotTable slots;
        const auto loaded =
            load_bytes(std::string(longest_line + 1, 'x') + rest, "a.txt", store, slots);
        ASSERT_FALSE(loaded) << rest.size();
        EXPECT_EQ(loaded.failure().location, "in a.txt, line 1") << rest.size();
    }
}

TEST(Loader, LongLastLineWithoutEndStops) {
    LineStore store;
    SlotTable slots;
    const auto loaded = load_bytes(std::string(5000, 'x'), "a.txt", store, slots);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().number, 15);
    EXPECT_EQ(loaded.failure().location, "in a.txt, line 1");
}

TEST(Loader, KeepsEveryLineOfALongFile) {
    std::string bytes;
    for (int i = 1; i <= 2500; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    LineStore store;
    SlotTable slots;
    ASSERT_TRUE(load_bytes(bytes, "t.txt", store, slots));
    ASSERT_EQ(store.count(), 2500);
    EXPECT_EQ(store.line(2000), "line 2000");
    EXPECT_EQ(store.line(2500), "line 2500");
    EXPECT_EQ(store.line(2501), "");
}

// The bytes are looked at in blocks of 64: the same lines, codes and line ends come out
// wherever the blocks begin, with line ends, codes and a CR LF split across two of them.
TEST(Loader, CutsAlikeWhereverTheBlocksOfBytesBegin) {
    const std::string tail(100, 'q');
    for (std::size_t shift = 0; shift < 130; ++shift) {
        const std::string head(shift, 'p');
        const std::string bytes = head + "\r\n" + "a\xa1" "3b\r\n" + "\xa2" "123456789c\r" +
                                  "\nd\r\r\n" + tail + "\r\n" + tail + "\x1a" + "\xa1" "7\r\n" + tail;
        LineStore store;
        SlotTable slots;
        ASSERT_TRUE(load_bytes(bytes, "t.txt", store, slots)) << shift;
        EXPECT_EQ(lines_of(store), (std::vector<std::string>{head, "a\xa1" "3b", "\xa2" "123456789c",
                                                             "d", "", tail, tail}))
            << shift;
        EXPECT_EQ(reserved_of(slots), "3") << shift;
        EXPECT_EQ(store.last_marked_line_before(7), 3) << shift;
        EXPECT_EQ(store.last_marked_line_before(3), 2) << shift;
        ASSERT_EQ(store.definitions().size(), 1U) << shift;
        EXPECT_EQ(store.definitions()[0].view(), "123456789") << shift;
        expect_same_in_pieces(bytes);

        for (const std::size_t length : {longest_line, longest_line + 1}) {
            const auto loaded = load_bytes(
                head + "\r\n" + std::string(length, 'x') + "\r\n" + tail, "t.txt", store, slots);
            EXPECT_EQ(!loaded.ok(), length > longest_line) << shift;
            if (!loaded) {
                EXPECT_EQ(loaded.failure().location, "in t.txt, line 2") << shift;
            }
        }
    }
}

// Files on disk, in a folder of their own.
// The definitions are listed while the bytes are cut, in blocks of 64: as the grammar's
// definition list reads each line, wherever the blocks begin.
TEST(Loader, ListsTheDefinitionsAsTheGrammarReadsThem) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
    } cases[] = {
        {"first appearance, once each", "\xA2" "111222333\xA2" "000000001\r\nx\xA2" "111222333\r\n",
         {"111222333", "000000001"}},
        {"a marker in the text belongs to it", "\xA2" "1\xA2" "3456789\xA2" "x\r\n",
         {"1\xA2" "3456789", "x"}},
        {"cut short by the line end", "\xA2" "12\r\n\xA2\r\n", {"12", ""}},
        {"a line feed alone is a character", "\xA2" "ab\ncd\r\n", {"ab\ncd"}},
        {"on Unix the line feed ends it", "\xA2" "ab\ncd\n", {"ab"}},
        {"cut short by the end of data", "\xA2" "12\x1A" "345\r\n", {"12"}},
        {"cut short at its last digit", "\xA2" "12345678\r\n\xA2" "87654321\x1A", {"12345678", "87654321"}},
        {"after an attribute code too", "\xA1\xA2" "5\r\n", {"5"}},
    };
    for (const auto& c : cases) {
        const std::string line_end = c.bytes.find('\r') == std::string::npos ? "\n" : "\r\n";
        // With bytes after the last definition, and without: a definition is read in one
        // look where sixteen bytes follow its marker.
        for (const std::string& after : {std::string(), line_end + std::string(20, 'z')}) {
            for (std::size_t shift = 0; shift < 70; ++shift) {
                const std::string bytes = std::string(shift, 'p') + line_end + c.bytes + after;
                LineStore store;
                SlotTable slots;
                ASSERT_TRUE(load_bytes(bytes, "t.txt", store, slots)) << c.what;
                DistinctDefinitions named;
                for (LineNumber i = 1; i <= store.count(); ++i) collect_definitions(store.line(i), named);
                std::vector<std::string> grammar;
                for (std::size_t i = 0; i < named.size(); ++i) grammar.emplace_back(named[i].view());
                EXPECT_EQ(definitions_of(store), c.texts) << c.what << ", shift " << shift;
                EXPECT_EQ(grammar, c.texts) << c.what << ", shift " << shift;
            }
        }
    }
}

class LoaderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("loader_test_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    Result<Done> load(const std::string& file) { return load_file(file, store_, slots_); }

    std::filesystem::path folder_;
    LineStore store_;
    SlotTable slots_;
};

TEST_F(LoaderFiles, LoadsAFile) {
    const std::string file = write("brief.txt", "\xa1" "cHallo\r\nWelt\r\n\x1a junk");
    ASSERT_TRUE(load(file));
    EXPECT_EQ(lines_of(store_), (std::vector<std::string>{"\xa1" "cHallo", "Welt"}));
    EXPECT_EQ(slots_.entry(12), "!");
}

TEST_F(LoaderFiles, LoadsAFileLargerThanOneRead) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += "0123456789abcdef\r\n";
    ASSERT_TRUE(load(write("big.txt", bytes)));
    EXPECT_EQ(store_.count(), 200000);
    EXPECT_EQ(store_.line(200000), "0123456789abcdef");
}

TEST_F(LoaderFiles, FailuresGiveTheirErrorNumbers) {
    write("real.txt", "x");
    std::filesystem::create_symlink(path("gone.txt"), path("dangling.txt"));
    std::filesystem::create_directory(path("folder.txt"));
    struct Case {
        std::string file;
        int number;
    };
    const std::vector<Case> cases = {
        {path("*.txt"), 64},
        {path("re?l.txt"), 64},
        {path("missing.txt"), 53},
        {path("dangling.txt"), 53},
        {path("nowhere/missing.txt"), 76},
        {path("real.txt/inner.txt"), 76},
        {path("folder.txt"), 75},
    };
    for (const auto& c : cases) {
        const auto loaded = load(c.file);
        ASSERT_FALSE(loaded) << c.file;
        EXPECT_EQ(loaded.failure().number, c.number) << c.file;
        EXPECT_EQ(loaded.failure().location, "in " + c.file);
    }
}

TEST_F(LoaderFiles, UnreadableFileIsRefused) {
    const std::string file = write("secret.txt", "x");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    if (geteuid() == 0) GTEST_SKIP() << "file modes do not stop reads as root";
    const auto loaded = load(file);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().number, 75);
}

// The bytes that a pipe carries: a file that is read, not mapped.
Result<Done> load_through_pipe(const std::string& bytes, LineStore& store, SlotTable& slots) {
    int ends[2];
    if (pipe(ends) != 0) return ErrorStop{-1, "no pipe"};
    std::thread writer([&] {
        // A loader that stops early closes the pipe: the write then fails, quietly.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t written = write(ends[1], bytes.data() + at, bytes.size() - at);
            if (written <= 0) break;
            at += static_cast<std::size_t>(written);
        }
        close(ends[1]);
    });
    auto loaded = load_file("/dev/fd/" + std::to_string(ends[0]), store, slots);
    close(ends[0]);
    writer.join();
    return loaded;
}

// A pipe hands the loader its bytes in pieces, so lines, line ends and codes come split
// across reads; the result is that of the whole bytes at once.
TEST(Loader, ReadsAPipeInPiecesAsTheWholeBytes) {
    std::string bytes;
    for (int i = 0; i < 60000; ++i) {
        bytes += "Zeile " + std::to_string(i) + (i % 7 == 0 ? " \xa1" "c rot \xa2" "255000000" : "");
        bytes += i % 5 == 0 ? "\r" : "\r\n";
    }
    bytes += "\xa1" "5 letzte\r\n\x1a" "danach \xa1" "9";
    LineStore whole, piecewise;
    SlotTable whole_slots, piecewise_slots;
    ASSERT_TRUE(load_bytes(bytes, "t.txt", whole, whole_slots));
    ASSERT_TRUE(load_through_pipe(bytes, piecewise, piecewise_slots));
    EXPECT_EQ(lines_of(piecewise), lines_of(whole));
    EXPECT_EQ(reserved_of(piecewise_slots), "5 12");
    EXPECT_EQ(definitions_of(whole), definitions_of(piecewise));
}

TEST(Loader, LongLineInAPipeStops) {
    LineStore store;
    SlotTable slots;
    const auto loaded = load_through_pipe("a\r\n" + std::string(400000, 'x'), store, slots);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().number, 15);
    const std::string& location = loaded.failure().location;
    EXPECT_EQ(location.substr(location.size() - 8), ", line 2");
}

// A stream with a too-long line is read no further than needed to know it: the load ends
// with its report while the writer still holds the pipe open.
TEST(Loader, StreamStopsAtATooLongLineBeforeItsEnd) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string bytes = "a\r\n" + std::string(longest_line + 100, 'x');
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    auto load = std::async(std::launch::async, [&] {
        LineStore store;
        SlotTable slots;
        return load_stream(ends[0], "standard input", store, slots);
    });
    const bool ended = load.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    close(ends[1]);  // lets a load that waits for more bytes end
    const auto loaded = load.get();
    close(ends[0]);
    EXPECT_TRUE(ended) << "still reading";
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().number, 15);
    EXPECT_EQ(loaded.failure().location, "in standard input, line 2");
}

// A file cut short by another program while it is shown: the lost part of the mapping
// reads as zero bytes, and the viewer goes on.
TEST_F(LoaderFiles, FileCutShortAfterLoadingReadsAsZeroBytes) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "Zeile " + std::to_string(i) + "\r\n";
    for (const std::size_t kept : {bytes.size() / 2, std::size_t{0}}) {
        const std::string file = write("cut.txt", bytes);
        ASSERT_TRUE(load(file));
        ASSERT_EQ(store_.count(), 100000);
        ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(kept)), 0);
        const char* const start = store_.line(1).data();
        for (LineNumber i = 1; i <= store_.count(); ++i) {
            const std::string_view line = store_.line(i);
            for (std::size_t k = 0; k < line.size(); ++k) {
                const auto offset = static_cast<std::size_t>(line.data() + k - start);
                ASSERT_EQ(line[k], offset < kept ? bytes[offset] : '\0')
                    << "kept " << kept << ", line " << i << ", byte " << k;
            }
        }
        store_ = LineStore();  // unmaps the file
    }
}

// Only a fault in a loaded file's mapping is answered with zero bytes: any other SIGBUS
// still ends the program.
TEST_F(LoaderFiles, OtherBusErrorsStillEndTheProgram) {
    std::string bytes;
    while (bytes.size() < 3 * 4096) bytes += "abc\r";
    const std::string file = write("other.txt", bytes);
    ASSERT_TRUE(load(file));  // the guard is in place from the first mapping on
    EXPECT_EXIT(raise(SIGBUS), ::testing::KilledBySignal(SIGBUS), "");
    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* own = mmap(nullptr, 3 * 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    ASSERT_NE(own, MAP_FAILED);
    ASSERT_EQ(truncate(file.c_str(), 0), 0);
    EXPECT_EXIT(
        {
            volatile const char* bytes = static_cast<const char*>(own);
            (void)bytes[2 * 4096];
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    munmap(own, 3 * 4096);
}

}  // namespace
}  // namespace viewer
