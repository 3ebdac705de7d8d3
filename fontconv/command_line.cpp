/*
 * Turns the argument list into one Request, going from left to right. Options are recognised until
 * a "--"; the rest is collected as operands, and only after the last argument is it decided
 * whether to ask for names or to use two given ones. The first fault found in the loop ends it
 * with a UsageError, so later arguments are not looked at.
 */
#include "fontconv/command_line.h"

#include <charconv>
#include <vector>

namespace fontconv {
namespace {

// A lone "-" and an empty argument both count as operands.
bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

std::string as_name(std::string_view operand) {
    return operand == "-" ? std::string() : std::string(operand);
}

constexpr std::string_view code_page_option = "--codepage";
// DOS numbers its code pages with 16 bits.
constexpr int largest_code_page = 65535;

// The number of "--codepage N", or none where it is no code page number.
std::optional<int> code_page_number(std::string_view value) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first byte that is no digit, so `end` must have reached the end of
    // the value: "437x" parses as 437 but is refused. 65536 fits an int and fails only the last
    // test.
    if (error != std::errc() || end != value.data() + value.size() || number < 1 ||
        number > largest_code_page) {
        return std::nullopt;
    }
    return number;
}

bool names_code_page_option(std::string_view argument) {
    // The index is in range: an argument that starts with the option without equalling it has at
    // least one byte more. "--codepages" fails here and ends as an unknown option.
    return argument == code_page_option ||
           (argument.starts_with(code_page_option) && argument[code_page_option.size()] == '=');
}

// The value of the option at `at`, written after "=" or as the next argument (`at` then
// moves onto it).
std::variant<int, UsageError> take_code_page(std::span<const std::string_view> arguments,
                                             std::size_t& at) {
    const std::string_view argument = arguments[at];
    std::string_view value;
    if (argument != code_page_option) {
        value = argument.substr(code_page_option.size() + 1);
    } else if (at + 1 < arguments.size()) {
        // Moving `at`, the caller's loop index, keeps the number from being read again as an
        // operand.
        value = arguments[++at];
    } else {
        return UsageError{"die Option --codepage braucht eine Codepage-Nummer"};
    }
    if (const auto number = code_page_number(value)) return *number;
    return UsageError{"die Option --codepage braucht eine Codepage-Nummer von 1 bis " +
                      std::to_string(largest_code_page) + ", nicht \"" + printable(value) + "\""};
}

}  // namespace

Request read_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return AskForNames{};
    }
    // Holds for a sole argument; in "--help a b" it reaches the loop and is refused as unknown.
    if (arguments.size() == 1 && arguments[0] == "--help") {
        return ShowHelp{};
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        return ShowVersion{};
    }
    std::vector<std::string_view> operands;
    std::optional<int> code_page;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && names_code_page_option(argument)) {
            if (code_page) return UsageError{"die Option --codepage ist doppelt angegeben"};
            auto taken = take_code_page(arguments, i);
            if (auto* error = std::get_if<UsageError>(&taken)) return *error;
            code_page = std::get<int>(taken);
        } else if (!options_ended && is_option(argument)) {
            return UsageError{"unbekannte Option \"" + printable(argument) + "\""};
        } else {
            operands.push_back(argument);
        }
    }
    // After a bare "--" names are expected, so it gets the count error with 0 instead of the
    // dialogue.
    if (operands.empty() && !options_ended) {
        return AskForNames{code_page};
    }
    if (operands.size() != 2) {
        return UsageError{"zwei Dateinamen erwartet, " + std::to_string(operands.size()) +
                          " angegeben"};
    }
    // as_name makes "-" an empty name, so an empty argument has to stop here or it would silently
    // mean a standard stream.
    for (const std::string_view operand : operands) {
        if (operand.empty()) {
            return UsageError{"leerer Dateiname; \"-\" steht für die Standardein- oder -ausgabe"};
        }
    }
    return GivenNames{as_name(operands[0]), as_name(operands[1]), code_page};
}

}  // namespace fontconv
