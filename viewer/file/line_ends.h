// Where the lines of a colour-text file end: the one home of the line-end rules.
//
// A line ends with a carriage return, and a line feed right after one belongs to the line
// end; a line feed anywhere else is a character of its line. A file whose data holds no
// carriage return at all but line feeds was converted on Unix: there a line feed ends each
// line. The rule is decided once per file, before it is cut, so that every piece of a file
// cut on several threads follows it.
#pragma once

#include <cstddef>
#include <string_view>

namespace viewer {

inline constexpr char carriage_return = '\x0D';
inline constexpr char line_feed = '\x0A';
// The data ends at the first of these; it and everything after it are no part of the file.
inline constexpr char end_of_data = '\x1A';

struct LineEndRule {
    char end = carriage_return;     // the byte that ends a line
    bool takes_line_feed = true;    // a line feed right after it belongs to the line end

    // Where the line after the one that ends at `end_at` begins; bytes from `limit` on are
    // not looked at.
    std::size_t next_start(const char* data, std::size_t end_at, std::size_t limit) const {
        std::size_t next = end_at + 1;
        if (takes_line_feed && next < limit && data[next] == line_feed) ++next;
        return next;
    }
};

// Every DOS file's: a carriage return, or a carriage return and a line feed.
inline constexpr LineEndRule dos_line_ends{carriage_return, true};
// A file converted on Unix ends each line with a line feed alone.
inline constexpr LineEndRule unix_line_ends{line_feed, false};

// The rule of `data`, a whole file's bytes, 0x1A and what follows it included, whose
// lines are at most `longest` bytes.
LineEndRule line_end_rule_of(std::string_view data, std::size_t longest);

// Follows the bytes of a stream as they are read, so that reading can stop once a line is
// known to be too long: nothing after it changes the outcome of the load. Only a DOS file
// is followed; one that may turn out to end its lines with line feeds is read to its end,
// since a carriage return anywhere further on would make its first line the too-long one.
class LongLineWatch {
public:
    explicit LongLineWatch(std::size_t longest) : longest_(longest) {}
    // `data` is every byte read so far, none of them the end of data; true once a line among
    // them is known to be longer than `longest`.
    bool too_long(std::string_view data);

private:
    enum class Rule { undecided, dos, unwatched };
    std::size_t longest_;
    Rule rule_ = Rule::undecided;
    std::size_t looked_at_ = 0;   // the bytes before this are done with, in whole blocks
    std::size_t line_start_ = 0;  // of the line under way, or the line feed it begins with
};

// Where the line that holds `at` ends under `rule`, the line end included, looking no
// further than `within` bytes on; npos when no line end is found there.
std::size_t after_line_end_near(std::string_view data, std::size_t at, std::size_t within,
                                LineEndRule rule);

}  // namespace viewer
