#include "viewer/number_rule.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace viewer {

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Value of `c` as a digit of `base` (2, 8 or 16), or -1 when it is none.
int digit_in_base(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

// The whole number in `base` that `digits` begins with; 0 when it begins with no digit.
double whole_number(std::string_view digits, int base) {
    double value = 0;
    for (char c : digits) {
        const int digit = digit_in_base(c, base);
        if (digit < 0) break;
        value = value * base + digit;
    }
    return value;
}

// The forms that begin with an ampersand: &H hex, &O or &Q octal, &B binary, and a bare
// ampersand whose octal digits start right after it.
double ampersand_number(std::string_view text) {
    const std::string_view rest = text.substr(1);
    if (rest.empty()) return 0;
    switch (rest.front()) {
        case 'H': case 'h': return whole_number(rest.substr(1), 16);
        case 'O': case 'o': case 'Q': case 'q': return whole_number(rest.substr(1), 8);
        case 'B': case 'b': return whole_number(rest.substr(1), 2);
        default: return whole_number(rest, 8);
    }
}

// Sign, digits with at most one decimal point, then an optional exponent (E, e, D or d,
// an optional sign, digits). The longest prefix of that form is read, rewritten in the
// one form the standard parser takes.
double decimal_number(std::string_view text) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;

    std::string whole, fraction;
    bool point_seen = false;
    for (; i < text.size(); ++i) {
        if (is_decimal_digit(text[i])) {
            (point_seen ? fraction : whole) += text[i];
        } else if (text[i] == '.' && !point_seen) {
            point_seen = true;
        } else {
            break;
        }
    }
    if (whole.empty() && fraction.empty()) return 0;

    std::string exponent;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) exponent += text[i++];
        while (i < text.size() && is_decimal_digit(text[i])) exponent += text[i++];
    }
    const bool has_exponent_digits = !exponent.empty() && is_decimal_digit(exponent.back());
    const bool negative_exponent = !exponent.empty() && exponent.front() == '-';

    std::string normal = (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
    if (has_exponent_digits) normal += "e" + exponent;

    double magnitude = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), magnitude);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        magnitude = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -magnitude : magnitude;
}

// What the DAC byte of a quotient is when the quotient leaves the 16-bit range is nobody's
// concern, but it must be some byte: the quotient is held at the range's ends.
std::int16_t to_16_bits(double q) {
    if (std::isnan(q)) return 0;
    if (q < -32768.0) return -32768;
    if (q > 32767.0) return 32767;
    return static_cast<std::int16_t>(q);
}

}  // namespace

double leading_number(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return 0;
    text.remove_prefix(start);
    return text.front() == '&' ? ampersand_number(text) : decimal_number(text);
}

std::uint8_t dac_component(std::string_view text) {
    // nearbyint rounds to the nearest integer, a half to the even one, in the default mode.
    const double v = std::nearbyint(leading_number(text));
    const double q = std::trunc(v / 4);
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(to_16_bits(q)) & 0xFF);
}

}  // namespace viewer
