#include "viewer/command_line.h"

#include <algorithm>
#include <array>

namespace viewer {

namespace {

std::optional<std::string> set_help(CommandLine& line, std::string_view) {
    line.show_help = true;
    return std::nullopt;
}

std::optional<std::string> set_version(CommandLine& line, std::string_view) {
    line.show_version = true;
    return std::nullopt;
}

constexpr std::array rules{
    OptionRule{"--help", "", "diese Hilfe", set_help},
    OptionRule{"--version", "", "Name und Version", set_version},
};

constexpr std::string_view end_of_options = "--";

// "--name" or "--name=value": the rule's name and, after "=", the value written with it.
struct OptionWord {
    std::string_view name;
    std::optional<std::string_view> value;
};

OptionWord split_option(std::string_view word) {
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

const OptionRule* rule_named(std::string_view name) {
    const auto found = std::find_if(rules.begin(), rules.end(),
                                    [&](const OptionRule& rule) { return rule.name == name; });
    return found == rules.end() ? nullptr : &*found;
}

bool looks_like_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

std::string quoted(std::string_view text) { return "\xAF" + std::string(text) + "\xAE"; }

}  // namespace

std::span<const OptionRule> option_rules() { return rules; }

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (options_ended || !looks_like_option(word)) {
            line.name_words.push_back(word);
            continue;
        }
        if (word == end_of_options) {
            options_ended = true;
            continue;
        }
        const OptionWord option = split_option(word);
        const OptionRule* rule = rule_named(option.name);
        if (!rule) return CommandLineError{"unbekannte Option " + quoted(option.name)};
        std::string_view value;
        if (rule->value_name.empty()) {
            if (option.value) {
                return CommandLineError{"die Option " + std::string(rule->name) +
                                        " nimmt keinen Wert"};
            }
        } else if (option.value) {
            value = *option.value;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return CommandLineError{"die Option " + std::string(rule->name) + " braucht " +
                                    std::string(rule->value_name)};
        }
        if (auto complaint = rule->apply(line, value)) return CommandLineError{*complaint};
    }
    return line;
}

std::string command_tail(const std::vector<std::string>& name_words) {
    std::string tail;
    for (const auto& word : name_words) {
        if (&word != &name_words.front()) tail += ' ';
        tail += word;
    }
    return tail;
}

bool names_standard_input(const CommandLine& line) {
    return line.name_words.size() == 1 && line.name_words.front() == "-";
}

}  // namespace viewer
