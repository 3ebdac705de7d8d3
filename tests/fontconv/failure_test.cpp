// Every failure ends with one message naming the file and the cause, exit status 1, and no
// output: an existing output file keeps its contents and no temporary file is left over.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "fontconv/dialogue.h"
#include "fontconv/failure.h"
#include "fontconv_run.h"

namespace fontconv::testing {
namespace {

// What comes before the message in most rows: failures to open, read or write files are reported
// only after both names were asked for.
const std::string both_prompts = std::string(banner) + "\n" + input_prompt + output_prompt;
const std::string old_output = "old contents";

// Lays out a folder in which each failure can be provoked by name, then checks through
// expect_failure that a run changed nothing in it. The tests choose the names and the permissions;
// the checks on exit status, message and files are the same for all.
class Failures : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        write_bytes(path("font.bin"), varied_font(4096));
        write_bytes(path("short.bin"), varied_font(20));
        // Present before every run, so that a program which empties or removes its output before
        // it has failed is found out.
        write_bytes(path("out.bin"), old_output);
        // A folder to be named where a file is expected, as input and as output.
        std::filesystem::create_directory(path("sub"));
    }

    void expect_failure(const std::string& dialogue, const std::string& prompts,
                        const std::string& message, const std::string& shell_prefix = "") {
        // Taken anew for each call, so the check needs no fixed list of names. A temporary file
        // left behind or a missing output makes the two listings differ.
        const std::string before = listing();
        const RunResult result = run(dialogue, shell_prefix);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, prompts + "fontconv: " + message + "\n");
        EXPECT_EQ(result.output, "");
        // Checked even when the dialogue names another output, since out.bin must not change in
        // that case either.
        EXPECT_EQ(read_bytes(path("out.bin")), old_output);
        EXPECT_EQ(listing(), before);
    }
};

TEST_F(Failures, ReportedAndNothingWritten) {
    const struct {
        const char* what;
        // An empty first line chooses standard input, so the bytes behind the second line are the
        // font: exactly 100 are counted, none lost to the names. /dev/full can be opened and fails
        // only when written to.
        std::string dialogue;
        // A null byte in the input name is refused before the second prompt, so that row expects
        // the first prompt alone.
        std::string prompts;
        std::string message;
        // Shells count the 16 in blocks of 512 or 1024 bytes. That allows 8192 or 16384 bytes, in
        // both cases less than the 32768 of the output, so the write fails midway.
        std::string shell_prefix;
    } cases[] = {
        {"missing input", "nope.bin\nout.bin\n", both_prompts,
         "Eingabedatei \"nope.bin\": Datei oder Verzeichnis nicht gefunden", ""},
        {"short input", "short.bin\nout.bin\n", both_prompts,
         "Eingabedatei \"short.bin\": nur 20 von 4096 Bytes", ""},
        {"input that cannot be read", "sub\nout.bin\n", both_prompts,
         "Eingabedatei \"sub\": ist ein Verzeichnis", ""},
        {"short standard input", "\nout.bin\n" + varied_font(100), both_prompts,
         "Standardeingabe: nur 100 von 4096 Bytes", ""},
        {"output in a missing folder", "font.bin\nnone/out.bin\n", both_prompts,
         "Ausgabedatei \"none/out.bin\": Datei oder Verzeichnis nicht gefunden", ""},
        {"output that is a folder", "font.bin\nsub\n", both_prompts,
         "Ausgabedatei \"sub\": ist ein Verzeichnis", ""},
        {"full device", "font.bin\n/dev/full\n", both_prompts,
         "Ausgabedatei \"/dev/full\": kein Platz mehr auf dem Gerät", ""},
        {"file size limit", "font.bin\nout.bin\n", both_prompts,
         "Ausgabedatei \"out.bin\": Datei zu groß", "ulimit -f 16;"},
        {"null byte in the input name", std::string("fo\0nt.bin\nout.bin\n", 18),
         std::string(banner) + "\n" + input_prompt,
         "Eingabedatei \"fo\\x00nt.bin\": Name mit Nullbyte abgelehnt", ""},
        {"null byte in the output name", std::string("font.bin\nout.bin\0x\n", 20),
         both_prompts, "Ausgabedatei \"out.bin\\x00x\": Name mit Nullbyte abgelehnt", ""},
        {"name longer than the system's limit", "font.bin\n" + std::string(5000, 'o') + "\n",
         both_prompts,
         "Ausgabedatei \"" + std::string(40, 'o') + "...\": Name länger als " +
             std::to_string(name_limit) + " Bytes abgelehnt",
         ""},
        {"control bytes of a name shown escaped", "font.bin\nnone/\x1b[31m\n", both_prompts,
         "Ausgabedatei \"none/\\x1B[31m\": Datei oder Verzeichnis nicht gefunden", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is not set up again between rows. Each row relies on the one before having
        // left it unchanged.
        expect_failure(c.dialogue, c.prompts, c.message, c.shell_prefix);
    }
}

TEST_F(Failures, PermissionDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    namespace fs = std::filesystem;
    // The folder itself stays writable, so a new file could still be renamed over out.bin. The
    // refusal shows that the permissions of the existing file are respected.
    fs::permissions(path("out.bin"), fs::perms::owner_read);
    expect_failure("font.bin\nout.bin\n", both_prompts,
                   "Ausgabedatei \"out.bin\": keine Berechtigung");
    // Makes the output writable again, so that the next refusal can come only from the input.
    fs::permissions(path("out.bin"), fs::perms::owner_read | fs::perms::owner_write);

    fs::permissions(path("font.bin"), fs::perms::none);
    expect_failure("font.bin\nout.bin\n", both_prompts,
                   "Eingabedatei \"font.bin\": keine Berechtigung");

    fs::permissions(path("font.bin"), fs::perms::owner_read);
    // The empty name stands for the folder itself. Without write permission no file can be created
    // in it, while reading and entering it stay possible, which the listing and the input need. A
    // new name is used because out.bin already exists and would need no creating.
    fs::permissions(path(""), fs::perms::owner_read | fs::perms::owner_exec);
    expect_failure("font.bin\nnew.bin\n", both_prompts,
                   "Ausgabedatei \"new.bin\": keine Berechtigung");
}

TEST(SystemCause, GermanOrTheSystemsWordsWithTheNumber) {
    EXPECT_EQ(system_cause(ENOENT), "Datei oder Verzeichnis nicht gefunden");
    EXPECT_EQ(system_cause(EDQUOT), "Plattenkontingent überschritten");
    // A cause without German words of its own falls back to the number and the text of the system.
    // Both are put together at run time, as they differ between systems.
    EXPECT_EQ(system_cause(EHOSTUNREACH), "Systemfehler " + std::to_string(EHOSTUNREACH) + " (" +
                                              std::strerror(EHOSTUNREACH) + ")");
}

}  // namespace
}  // namespace fontconv::testing
