/*
 * Feeds terminal input bytes to a KeyDecoder and checks the keys that come out: one byte for
 * ordinary keys, a zero byte and a scan code for the others. What feed cannot finish stays in the
 * decoder as partial, until later bytes complete it or expire is called at or after the deadline.
 * The tests pass the time in themselves, as offsets from one fixed point, so nothing sleeps and
 * the 50 ms wait is checked to the millisecond.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<std::string>;

const KeyClock::time_point t0{};

// The braces make a string of exactly two chars; built from a C string it would end at the leading
// zero byte. The cast lets codes above 127, such as 133 for F11, go into a char.
std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// One decoder takes all chunks at the same moment, so the wait can never run out between them.
Keys feed_all(KeyDecoder& decoder, const std::vector<std::string>& chunks) {
    Keys keys;
    for (const auto& chunk : chunks) {
        for (auto& key : decoder.feed(chunk, t0)) keys.push_back(key);
    }
    return keys;
}

struct Case {
    const char* name;
    std::string input;
    Keys keys;
};

// Every form is fed whole, then once more byte by byte: reads split sequences anywhere.
TEST(KeyDecoder, DecodesEachFormWholeAndSplit) {
    // An empty key list means that the input is swallowed whole, as with replies, mouse reports
    // and characters that code page 437 lacks. Modifiers are dropped: "\x1b[1;5A" gives the same
    // key as "\x1b[A". Input that breaks off loses only its broken part: in "\xC3" "A" the lead
    // byte goes and the A, which cannot continue it, is still a key.
    const std::vector<Case> cases{
        {"letter", "a", {"a"}},
        {"enter", "\r", {"\r"}},
        {"ctrl-l", "\x0c", {"\x0c"}},
        {"del is backspace", "\x7f", {"\x08"}},
        {"csi up", "\x1b[A", {ext(72)}},
        {"csi down", "\x1b[B", {ext(80)}},
        {"csi right", "\x1b[C", {ext(77)}},
        {"csi left", "\x1b[D", {ext(75)}},
        {"ss3 up", "\x1bOA", {ext(72)}},
        {"ss3 down", "\x1bOB", {ext(80)}},
        {"csi home", "\x1b[H", {ext(71)}},
        {"csi end", "\x1b[F", {ext(79)}},
        {"ss3 home", "\x1bOH", {ext(71)}},
        {"ss3 end", "\x1bOF", {ext(79)}},
        {"tilde home 1", "\x1b[1~", {ext(71)}},
        {"tilde home 7", "\x1b[7~", {ext(71)}},
        {"tilde end 4", "\x1b[4~", {ext(79)}},
        {"tilde end 8", "\x1b[8~", {ext(79)}},
        {"insert", "\x1b[2~", {ext(82)}},
        {"delete", "\x1b[3~", {ext(83)}},
        {"page up", "\x1b[5~", {ext(73)}},
        {"page down", "\x1b[6~", {ext(81)}},
        {"f1 ss3", "\x1bOP", {ext(59)}},
        {"f4 ss3", "\x1bOS", {ext(62)}},
        {"f1 tilde", "\x1b[11~", {ext(59)}},
        {"f5", "\x1b[15~", {ext(63)}},
        {"f6", "\x1b[17~", {ext(64)}},
        {"f10", "\x1b[21~", {ext(68)}},
        {"f11", "\x1b[23~", {ext(133)}},
        {"f12", "\x1b[24~", {ext(134)}},
        {"linux f1", "\x1b[[A", {ext(59)}},
        {"linux f5", "\x1b[[E", {ext(63)}},
        {"ctrl-up", "\x1b[1;5A", {ext(72)}},
        {"shift-f1", "\x1b[1;2P", {ext(59)}},
        {"ctrl-page-down", "\x1b[6;5~", {ext(81)}},
        {"ss3 with modifier", "\x1bO5D", {ext(75)}},
        {"rxvt shift-up", "\x1b[a", {ext(72)}},
        {"rxvt ctrl-down", "\x1bOb", {ext(80)}},
        {"rxvt ctrl-page-up", "\x1b[5^", {ext(73)}},
        {"rxvt shift-delete", "\x1b[3$", {ext(83)}},
        {"rxvt ctrl-shift-home", "\x1b[7@", {ext(71)}},
        {"shift-tab", "\x1b[Z", {ext(15)}},
        {"keypad enter", "\x1bOM", {"\r"}},
        {"alt-x", "\x1bx", {ext(45)}},
        {"alt-1", "\x1b" "1", {ext(120)}},
        {"meta before a sequence", "\x1b\x1b[A", {ext(72)}},
        {"utf-8 u-umlaut", "\xC3\xBC", {"\x81"}},
        {"utf-8 half block", "\xE2\x96\x84", {"\xDC"}},
        {"utf-8 without a code page byte", "\xE2\x82\xAC", {}},
        {"malformed utf-8", "\xC3" "A", {"A"}},
        {"stray continuation byte", "\xBF", {}},
        {"unknown tilde number", "\x1b[99~", {}},
        {"device attributes reply", "\x1b[?1;2c", {}},
        {"sgr mouse report", "\x1b[<0;10;5M", {}},
        {"focus in", "\x1b[I", {}},
        {"unknown ss3", "\x1bOz", {}},
        {"alt with punctuation", "\x1b,", {}},
        {"broken-off sequence", "\x1b[1\x01", {"\x01"}},
    };
    for (const auto& c : cases) {
        KeyDecoder whole;
        EXPECT_EQ(feed_all(whole, {c.input}), c.keys) << c.name << " (whole)";
        // Bytes left waiting here would be joined to the next key pressed, even where the keys so
        // far are right.
        EXPECT_FALSE(whole.partial()) << c.name;

        KeyDecoder split;
        std::vector<std::string> bytes;
        for (const char byte : c.input) bytes.emplace_back(1, byte);
        EXPECT_EQ(feed_all(split, bytes), c.keys) << c.name << " (byte by byte)";
        EXPECT_FALSE(split.partial()) << c.name;
    }
}

TEST(KeyDecoder, MergedReadGivesEveryKeyInOrder) {
    KeyDecoder decoder;
    // The unknown sequence in the middle gives nothing and must not take the key after it along.
    EXPECT_EQ(decoder.feed("\x1b[Aq\x1b[6~\x1b[99~\x1bOBp", t0),
              (Keys{ext(72), "q", ext(81), ext(80), "p"}));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsAsPartial) {
    KeyDecoder decoder;
    // The finished key is handed over at once and does not wait for the sequence behind it.
    EXPECT_EQ(decoder.feed("x\x1b[5", t0), Keys{"x"});
    EXPECT_TRUE(decoder.partial());
    EXPECT_EQ(decoder.feed(";5", t0 + 10ms), Keys{});
    EXPECT_EQ(decoder.feed("~", t0 + 20ms), Keys{ext(73)});
    EXPECT_FALSE(decoder.partial());
}

TEST(KeyDecoder, LoneEscapeIsReleasedAfterTheWait) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed("\x1b", t0), Keys{});
    EXPECT_TRUE(decoder.partial());
    EXPECT_EQ(decoder.deadline(), t0 + 50ms);
    EXPECT_EQ(decoder.expire(t0 + 49ms), Keys{});
    // The deadline itself already counts as expired: 49 ms gives nothing, 50 ms the key. The later
    // call shows that it is given only once.
    EXPECT_EQ(decoder.expire(t0 + 50ms), Keys{"\x1b"});
    EXPECT_FALSE(decoder.partial());
    EXPECT_EQ(decoder.expire(t0 + 100ms), Keys{});
}

TEST(KeyDecoder, EscapeFollowedInTimeIsPartOfTheSequence) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed("\x1b", t0), Keys{});
    EXPECT_EQ(decoder.expire(t0 + 20ms), Keys{});
    EXPECT_EQ(decoder.feed("[B", t0 + 30ms), Keys{ext(80)});
}

TEST(KeyDecoder, TwoEscapesExpireAsTwoKeys) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed("\x1b\x1b", t0), Keys{});
    EXPECT_EQ(decoder.expire(t0 + 50ms), (Keys{"\x1b", "\x1b"}));
}

TEST(KeyDecoder, EscapeBeforeAnOrdinaryKeyStandsAlone) {
    KeyDecoder decoder;
    // The second escape belongs to the q and makes it Alt-Q, scan code 16, so the first becomes a
    // key without any wait. Before "[A" the same first escape is taken as a meta prefix and gives
    // no key.
    EXPECT_EQ(decoder.feed("\x1b\x1bq", t0), (Keys{"\x1b", ext(16)}));
}

// The wait runs from the sequence's first byte, so a sequence that trickles in cannot
// hold a key back for longer than the wait.
TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtItsDeadline) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed("\x1b[1", t0), Keys{});
    // This byte does not move the deadline to 90 ms; the expiry at 50 ms still drops everything
    // held.
    EXPECT_EQ(decoder.feed(";", t0 + 40ms), Keys{});
    EXPECT_EQ(decoder.expire(t0 + 50ms), Keys{});
    EXPECT_FALSE(decoder.partial());
    // With its beginning dropped, the tail of the sequence is read as ordinary keys.
    EXPECT_EQ(decoder.feed("5A", t0 + 60ms), (Keys{"5", "A"}));
}

TEST(KeyDecoder, PartialUtf8WaitsForItsLastByte) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed("\xE2\x96", t0), Keys{});
    EXPECT_TRUE(decoder.partial());
    EXPECT_EQ(decoder.feed("\x88", t0), Keys{"\xDB"});
}

}  // namespace
}  // namespace console
