// Writes the colour-text files the benchmarks read: a large file of ordinary text with some
// attribute codes and colour definitions, the same kind of text without any code, the same
// with an attribute code before every few words, a dense file whose every line changes
// colour every few characters, one with a colour definition every 5 to 12 characters, and a
// file whose every line holds colour definitions. Each uses at most 15 colours, so none of
// them starts with the message about too many colours. All lines end in CR LF.
//
//   make_inputs coded|plain|attributes|dense|dense_definitions|definitions COUNT FILE
//
// COUNT is a number of lines, or a size such as 222MB for as many lines as fill it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A cheap generator with a fixed seed, so every run writes the same bytes.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
    std::size_t below(std::size_t n) { return next() % n; }
};

// German words in code page 437, umlauts included ("\x81" u, "\x84" a, "\x94" o, "\xE1" sz).
constexpr std::string_view words[] = {
    "Die",  "Farbe", "des",    "Textes", "wechselt", "hier",  "gr\x81n", "und",   "blau",
    "sch\x94n", "Stra\xE1" "e", "M\x84rz", "Zeile", "Seite", "mit",   "einer", "neuen", "Schrift",
    "ohne", "jede",  "Bl\x84tter", "\xC4\xC4\xC4", "\xB3", "viele", "Tasten", "Palette", "Ende",
};
constexpr std::size_t word_count = sizeof words / sizeof words[0];

// Attributes 1, 2, 3 and 15 by code; files with codes use as many definitions as the other
// eleven slots hold, a file of definitions alone one for each of the fifteen slots.
constexpr std::string_view attribute_codes[] = {"\xA1" "1", "\xA1" "2", "\xA1" "3", "\xA1" "f"};
constexpr std::string_view definitions[] = {
    "\xA2" "255128000", "\xA2" "000200255", "\xA2" "128128128", "\xA2" "255000000",
    "\xA2" "000255000", "\xA2" "064064255", "\xA2" "255255000", "\xA2" "200100050",
    "\xA2" "050200150", "\xA2" "255000255", "\xA2" "240240240", "\xA2" "010020030",
    "\xA2" "100000200", "\xA2" "000128128", "\xA2" "180220090",
};
constexpr std::size_t all_definitions = sizeof definitions / sizeof definitions[0];
constexpr std::size_t definitions_beside_codes = all_definitions - 4;
constexpr std::string_view line_end = "\r\n";

// About 55 bytes of words, the width of a typical line of prose.
void append_words(std::string& line, Random& random, std::size_t target) {
    while (line.size() < target) {
        if (!line.empty()) line += ' ';
        line += words[random.below(word_count)];
    }
}

std::string coded_line(std::size_t number, Random& random) {
    std::string line;
    const std::size_t target = 30 + random.below(50);
    if (number % 10 == 0) line += attribute_codes[random.below(4)];
    if (number % 50 == 0) line += definitions[random.below(definitions_beside_codes)];
    append_words(line, random, target);
    if (number % 17 == 0) line += std::string(attribute_codes[random.below(4)]) + " Ende";
    return line;
}

std::string plain_line(Random& random) {
    std::string line;
    append_words(line, random, 30 + random.below(50));
    return line;
}

// Prose whose colour changes by attribute code before about every third word.
std::string attributes_line(Random& random) {
    std::string line;
    const std::size_t target = 30 + random.below(50);
    while (line.size() < target) {
        if (!line.empty()) line += ' ';
        if (random.below(3) == 0) line += attribute_codes[random.below(4)];
        line += words[random.below(word_count)];
    }
    return line;
}

// Prose with a colour definition after every 5 to 12 of its characters.
std::string dense_definitions_line(Random& random) {
    std::string text;
    append_words(text, random, 30 + random.below(50));
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t run = std::min(text.size() - at, 5 + random.below(8));
        line += definitions[random.below(all_definitions)];
        line.append(text, at, run);
        at += run;
    }
    return line;
}

// A code every one to four visible characters, so hardly two neighbours share a colour.
std::string dense_line(Random& random) {
    std::string line;
    std::size_t visible = 0;
    while (visible < 76) {
        if (random.below(3) == 0) {
            line += definitions[random.below(definitions_beside_codes)];
        } else {
            line += attribute_codes[random.below(4)];
        }
        const std::size_t run = 1 + random.below(4);
        for (std::size_t i = 0; i < run && visible < 76; ++i, ++visible) {
            line += static_cast<char>('A' + random.below(26));
        }
    }
    return line;
}

// Four colour definitions, each before two words.
std::string definitions_line(Random& random) {
    std::string line;
    for (int run = 0; run < 4; ++run) {
        if (run > 0) line += ' ';
        line += definitions[random.below(all_definitions)];
        line += words[random.below(word_count)];
        line += ' ';
        line += words[random.below(word_count)];
    }
    return line;
}

// How much to write: so many lines, or lines until so many bytes.
struct Amount {
    std::size_t lines = 0;
    std::size_t bytes = 0;

    bool reached(std::size_t lines_written, std::size_t bytes_written) const {
        return bytes > 0 ? bytes_written >= bytes : lines_written >= lines;
    }
};

Amount parse_amount(std::string_view text) {
    const std::size_t number = std::strtoull(std::string(text).c_str(), nullptr, 10);
    if (text.ends_with("MB")) return {0, number * 1000 * 1000};
    return {number, 0};
}

int usage() {
    std::fputs("usage: make_inputs coded|plain|attributes|dense|dense_definitions|definitions "
               "COUNT FILE\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string_view kind = argv[1];
    const Amount amount = parse_amount(argv[2]);
    if (amount.lines == 0 && amount.bytes == 0) return usage();
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    Random random;
    std::string line;
    std::size_t written = 0;
    for (std::size_t i = 1; !amount.reached(i - 1, written); ++i) {
        if (kind == "coded") {
            line = coded_line(i, random);
        } else if (kind == "plain") {
            line = plain_line(random);
        } else if (kind == "attributes") {
            line = attributes_line(random);
        } else if (kind == "dense") {
            line = dense_line(random);
        } else if (kind == "dense_definitions") {
            line = dense_definitions_line(random);
        } else if (kind == "definitions") {
            line = definitions_line(random);
        } else {
            std::fclose(out);
            return usage();
        }
        line += line_end;
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
            std::perror(argv[3]);
            return 1;
        }
        written += line.size();
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
