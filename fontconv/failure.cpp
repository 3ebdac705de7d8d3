#include "fontconv/failure.h"

#include <cstdio>
#include <cstring>

namespace fontconv {

std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

std::string describe_file(Role role, const std::string& name) {
    const bool input = role == Role::input;
    if (name.empty()) {
        return input ? "Standardeingabe" : "Standardausgabe";
    }
    return std::string(input ? "Eingabedatei" : "Ausgabedatei") + " \"" + printable(name) +
           "\"";
}

Failure file_failure(Role role, const std::string& name, std::string_view cause) {
    return Failure{describe_file(role, name) + ": " + std::string(cause)};
}

Failure file_failure_errno(Role role, const std::string& name, int error_number) {
    return file_failure(role, name, std::strerror(error_number));
}

}  // namespace fontconv
