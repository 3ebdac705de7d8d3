// The number rule on arbitrary texts: no input may reach undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/number_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    volatile double number = viewer::leading_number(text);
    volatile std::uint8_t byte = viewer::dac_component(text);
    (void)number;
    (void)byte;
    return 0;
}
