/*
 * Turns the argument words into a CommandLine, or into a complaint that carries the usage exit
 * status. The words are walked once: names are collected, while an option is looked up in the
 * table of rules, whose setter checks the value and records it. The first thing wrong ends the
 * walk. How options go together is checked only after the last word, so their order does not
 * matter there; what --out changes about --png has to be known before the walk starts.
 */
#include "viewer/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "viewer/file/stream_names.h"

namespace viewer {

namespace {

// A command line that cannot run: why, in one line, and where to learn what can.
Complaint refused(const std::string& why) {
    // The literal is split after \xAF because a hex escape runs on over every hex digit that
    // follows, and the "c" of "ctview" is one.
    return complaint_of("ctview: " + why + "\n\xAF" "ctview --help\xAE zeigt, was geht.\n",
                        exit_usage);
}

Result<Done, Complaint> set_help(CommandLine& line, std::string_view) {
    line.show_help = true;
    return Done{};
}

Result<Done, Complaint> set_version(CommandLine& line, std::string_view) {
    line.show_version = true;
    return Done{};
}

Result<Done, Complaint> set_html(CommandLine& line, std::string_view) {
    line.html = true;
    return Done{};
}

// A file name as the value of `option`, which must not be empty.
Result<Done, Complaint> take_file_name(std::optional<std::string>& name, std::string_view value,
                                       std::string_view option) {
    // Reached by "--png=" as well as by an empty word after the option.
    if (value.empty()) {
        return refused("die Option " + std::string(option) + " braucht einen Dateinamen");
    }
    name = std::string(value);
    return Done{};
}

Result<Done, Complaint> set_png(CommandLine& line, std::string_view value) {
    return take_file_name(line.png, value, "--png");
}

// The value as a decimal number from `least` to `most`, all of it digits; none otherwise.
std::optional<long long> whole_number(std::string_view value, long long least, long long most) {
    long long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops without an error at the first character that is no digit, so the end has to
    // be compared too: "12x" fails here with 12 already read. A number too large for long long
    // fails by its error, and "-5" parses but falls below `least`.
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    if (number < least || number > most) return std::nullopt;
    return number;
}

// The most pages asked for: far more than any file has, and no overflow in counting them.
constexpr long long most_pages = 1'000'000'000'000LL;

Result<Done, Complaint> set_page(CommandLine& line, std::string_view value) {
    if (value == "all") {
        // `page` stays empty here; as the option cannot be repeated, at most one of the two is
        // ever set.
        line.every_page = true;
        return Done{};
    }
    const auto page = whole_number(value, 1, most_pages);
    if (!page) return refused("die Option --page braucht eine Seitenzahl ab 1 oder all");
    line.page = *page;
    return Done{};
}

Result<Done, Complaint> set_font(CommandLine& line, std::string_view value) {
    return take_file_name(line.font, value, "--font");
}

Result<Done, Complaint> set_vga(CommandLine& line, std::string_view) {
    line.vga = true;
    return Done{};
}

// DOS numbers its code pages with 16 bits.
constexpr int largest_code_page = 65535;

Result<Done, Complaint> set_codepage(CommandLine& line, std::string_view value) {
    const auto number = whole_number(value, 1, largest_code_page);
    if (!number) {
        return refused("die Option --codepage braucht eine Codepage-Nummer von 1 bis " +
                       std::to_string(largest_code_page));
    }
    line.codepage = static_cast<int>(*number);
    return Done{};
}

Result<Done, Complaint> set_out(CommandLine& line, std::string_view value) {
    return take_file_name(line.out, value, "--out");
}

// With --out, --png names no image: it asks for each file's image in the folder.
Result<Done, Complaint> set_images(CommandLine& line, std::string_view) {
    line.images = true;
    return Done{};
}

// An option's identity is the address of its entry here: the parser remembers those addresses to
// notice a repeat.
constexpr std::array rules{
    OptionRule{"--help", "", "diese Hilfe", set_help},
    OptionRule{"--version", "", "Name und Version", set_version},
    OptionRule{"--html", "", "die ganze Datei als Webseite auf die Standardausgabe", set_html},
    OptionRule{"--png", "BILD", "eine Seite als PNG-Bild in BILD (-: die Standardausgabe)",
               set_png},
    OptionRule{"--page", "N", "mit --png: Seite nach N-1mal Bild ab (1); all: jede Seite",
               set_page},
    OptionRule{"--font", "SCHRIFT", "mit --png, --html: diese 8x16-Schrift statt der Konsole",
               set_font},
    OptionRule{"--vga", "", "mit --html: die Seite in der 8x16-Schrift der Konsole", set_vga},
    OptionRule{"--codepage", "N", "Text und Schrift in Codepage N (sonst 437)", set_codepage},
    OptionRule{"--out", "ORDNER", "mit --html, --png: jede DATEI hinein, dazu index.html",
               set_out},
};

// --png as --out makes it: without a value.
constexpr OptionRule images_rule{"--png", "", "", set_images};

// Whether --out stands among the options, which changes what --png takes.
bool writes_a_site(const std::vector<std::string>& arguments) {
    // Looks ahead because --png may come first: in "--png --out=site a.txt" the parser must know
    // at --png not to take the next word as a value.
    for (const std::string& word : arguments) {
        if (word == "--") return false;
        if (word == "--out" || word.starts_with("--out=")) return true;
    }
    return false;
}

// Options that make sense only together, or not together.
Result<Done, Complaint> check_combination(const CommandLine& line) {
    // With --out the parser records --png in `images` and leaves `png` empty, so this branch asks
    // about `images` and the ones below about `png`.
    if (line.out) {
        if (!line.html && !line.images) return refused("--out braucht --html, --png oder beide");
        if (!line.images && (line.page || line.every_page)) {
            return refused("die Option --page gilt nur mit --png");
        }
        if (!line.html && line.vga) return refused("die Option --vga gilt nur mit --html");
        return Done{};
    }
    if (line.html && line.png) return refused("--html und --png gehen nur mit --out zusammen");
    if (!line.png && (line.page || line.every_page)) {
        return refused("die Option --page gilt nur mit --png");
    }
    // The check on --page above has made sure that an image is named whenever every page is asked
    // for.
    if (line.every_page && line.png == stream_word) {
        return refused("--page all schreibt mehrere Bilder, nicht auf die Standardausgabe");
    }
    if (!line.png && !line.html && line.font) {
        return refused("die Option --font gilt nur mit --png oder --html");
    }
    if (!line.html && line.vga) return refused("die Option --vga gilt nur mit --html");
    return Done{};
}

constexpr std::string_view end_of_options = "--";

// "--name" or "--name=value": the rule's name and, after "=", the value written with it.
struct OptionWord {
    std::string_view name;
    // Empty text and no value differ: "--out=" holds an empty value, "--out" holds none and makes
    // the parser turn to the next word. Both views point into the argument word.
    std::optional<std::string_view> value;
};

OptionWord split_option(std::string_view word) {
    // Only the first "=" separates, so "--out=a=b" gives the value "a=b".
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

const OptionRule* rule_named(std::string_view name) {
    const auto found = std::find_if(rules.begin(), rules.end(),
                                    [&](const OptionRule& rule) { return rule.name == name; });
    return found == rules.end() ? nullptr : &*found;
}

// A lone "-" is left to the names, where it stands for standard input; "--" does pass, and the
// parser picks it out before looking for a rule.
bool looks_like_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// In code page 437 the two bytes are the angle quotation marks, pointing inwards.
std::string quoted(std::string_view text) { return "\xAF" + std::string(text) + "\xAE"; }

}  // namespace

std::span<const OptionRule> option_rules() { return rules; }

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options_ended = false;
    // A second value would silently override the first, so a repeat is refused.
    std::vector<const OptionRule*> given;
    const bool site = writes_a_site(arguments);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (options_ended || !looks_like_option(word)) {
            line.name_words.push_back(word);
            continue;
        }
        // Only the first "--" is dropped; a later one is collected as a name.
        if (word == end_of_options) {
            options_ended = true;
            continue;
        }
        const OptionWord option = split_option(word);
        const OptionRule* rule = rule_named(option.name);
        if (!rule) return refused("unbekannte Option " + quoted(option.name));
        if (std::find(given.begin(), given.end(), rule) != given.end()) {
            return refused("die Option " + std::string(rule->name) + " ist doppelt angegeben");
        }
        // Noted before the exchange below, so a second --png is found as a repeat with --out too.
        given.push_back(rule);
        if (site && rule->apply == set_png) {
            if (option.value) return refused("mit --out nimmt --png keinen Dateinamen");
            rule = &images_rule;
        }
        std::string_view value;
        if (rule->value_name.empty()) {
            if (option.value) {
                return refused("die Option " + std::string(rule->name) + " nimmt keinen Wert");
            }
        } else if (option.value) {
            value = *option.value;
        } else if (i + 1 < arguments.size()) {
            // Whatever the next word looks like, it is the value, which lets "--png -" work;
            // advancing `i` keeps the loop from reading it again as a name or option.
            value = arguments[++i];
        } else {
            return refused("die Option " + std::string(rule->name) + " braucht " +
                           std::string(rule->value_name));
        }
        if (auto applied = rule->apply(line, value); !applied) return applied.failure();
    }
    // Help and version are granted even beside options that do not fit together, but an unknown or
    // malformed option has already been refused: "--help --vga" shows the help, "--help --nope" a
    // complaint.
    if (line.show_help || line.show_version) return line;
    if (auto combined = check_combination(line); !combined) return combined.failure();
    return line;
}

std::string command_tail(const std::vector<std::string>& name_words) {
    std::string tail;
    for (const auto& word : name_words) {
        // Compares addresses, not texts: the names "a" and "a" still become "a a".
        if (&word != &name_words.front()) tail += ' ';
        tail += word;
    }
    return tail;
}

bool names_standard_input(const CommandLine& line) {
    return line.name_words.size() == 1 && line.name_words.front() == stream_word;
}

}  // namespace viewer
