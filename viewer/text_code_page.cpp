/*
 * Pairs a code page's characters with their glyph table, ready made for 437 or looked up by
 * number.
 */
#include "viewer/text_code_page.h"

#include <string>

#include "charset/code_page.h"
#include "charset/cp437.h"

namespace viewer {

const TextCodePage& cp437_text() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const TextCodePage text{charset::cp437_unicode, charset::cp437_glyphs()};
    return text;
}

Result<TextCodePage, Complaint> text_code_page(std::optional<int> codepage) {
    const int number = codepage.value_or(charset::default_code_page);
    const auto characters = charset::code_page_characters(number);
    if (!characters) {
        return complaint_of("ctview: die Codepage " + std::to_string(number) +
                                " kennt dieses System nicht (iconv, IBM" +
                                std::to_string(number) + ")\n",
                            exit_usage);
    }
    // Both fields come from the same characters, so they agree for each byte.
    return TextCodePage{*characters, charset::glyph_table(*characters)};
}

}  // namespace viewer
