// Writes the colour-text files the benchmarks read: a large file of ordinary text with some
// attribute codes and colour definitions, the same size of text without any code, and a
// dense file whose every line changes colour every few characters. All lines end in CR LF.
//
//   make_inputs coded LINES FILE | plain LINES FILE | dense LINES FILE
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

// Attributes 1..3 by code; the definitions take the other slots, twelve at most.
constexpr std::string_view attribute_codes[] = {"\xA1" "1", "\xA1" "2", "\xA1" "3", "\xA1" "f"};
constexpr std::string_view definitions[] = {
    "\xA2" "255128000", "\xA2" "000200255", "\xA2" "128128128", "\xA2" "255000000",
    "\xA2" "000255000", "\xA2" "064064255", "\xA2" "255255000", "\xA2" "200100050",
    "\xA2" "050200150", "\xA2" "255000255", "\xA2" "010020030", "\xA2" "240240240",
};
constexpr std::size_t definition_count = sizeof definitions / sizeof definitions[0];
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
    if (number % 50 == 0) line += definitions[random.below(definition_count)];
    append_words(line, random, target);
    if (number % 17 == 0) line += std::string(attribute_codes[random.below(4)]) + " Ende";
    return line;
}

std::string plain_line(Random& random) {
    std::string line;
    append_words(line, random, 30 + random.below(50));
    return line;
}

// A code every one to four visible characters, so hardly two neighbours share a colour.
std::string dense_line(Random& random) {
    std::string line;
    std::size_t visible = 0;
    while (visible < 76) {
        if (random.below(3) == 0) {
            line += definitions[random.below(definition_count)];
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

int usage() {
    std::fputs("usage: make_inputs coded|plain|dense LINES FILE\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string_view kind = argv[1];
    const std::size_t lines = std::strtoull(argv[2], nullptr, 10);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    Random random;
    std::string line;
    for (std::size_t i = 1; i <= lines; ++i) {
        if (kind == "coded") {
            line = coded_line(i, random);
        } else if (kind == "plain") {
            line = plain_line(random);
        } else if (kind == "dense") {
            line = dense_line(random);
        } else {
            std::fclose(out);
            return usage();
        }
        line += line_end;
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
            std::perror(argv[3]);
            return 1;
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
