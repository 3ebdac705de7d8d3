#include "viewer/text_code_page.h"

#include <string>

#include "charset/code_page.h"

namespace viewer {

Result<charset::GlyphTable, Complaint> text_glyphs(std::optional<int> codepage) {
    const int number = codepage.value_or(charset::default_code_page);
    const auto characters = charset::code_page_characters(number);
    if (!characters) {
        return complaint_of("ctview: die Codepage " + std::to_string(number) +
                                " kennt dieses System nicht (iconv, IBM" +
                                std::to_string(number) + ")\n",
                            exit_usage);
    }
    return charset::glyph_table(*characters);
}

}  // namespace viewer
