#include "fontconv/command_line.h"

#include <vector>

namespace fontconv {
namespace {

bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

std::string as_name(std::string_view operand) {
    return operand == "-" ? std::string() : std::string(operand);
}

}  // namespace

Request read_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return AskForNames{};
    }
    if (arguments.size() == 1 && arguments[0] == "--help") {
        return ShowHelp{};
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        return ShowVersion{};
    }
    std::vector<std::string_view> operands;
    bool options_ended = false;
    for (const std::string_view argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && is_option(argument)) {
            return UsageError{"unbekannte Option \"" + printable(argument) + "\""};
        } else {
            operands.push_back(argument);
        }
    }
    if (operands.size() != 2) {
        return UsageError{"zwei Dateinamen erwartet, " + std::to_string(operands.size()) +
                          " angegeben"};
    }
    for (const std::string_view operand : operands) {
        if (operand.empty()) {
            return UsageError{"leerer Dateiname; \"-\" steht für die Standardein- oder -ausgabe"};
        }
    }
    return GivenNames{as_name(operands[0]), as_name(operands[1])};
}

}  // namespace fontconv
