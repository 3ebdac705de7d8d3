/*
 * Loads the whole input into memory, has `fonts::read_font` interpret it, and puts the outcome
 * into German messages. `read_font_file` picks the stream and closes it only if it opened it;
 * `read_named` does the work common to both cases: refuse a terminal, collect the bytes, hand them
 * over, and turn the result into a `ReadFont` or a `Failure`. The text helpers build bare causes,
 * to which `file_failure` is then given the role and the name.
 */
#include "fontconv/font_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace fontconv {
namespace {

// The input's bytes, as many as the reader can use: one more than it takes shows that
// there are too many.
std::variant<std::vector<std::uint8_t>, Failure> read_input(std::FILE* in) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t step = std::size_t{1} << 16;
    // The loop can end with one byte more than `largest_input`, never with two: the last step is
    // cut to what is left up to that size. The extra byte is kept, so the reader sees an oversized
    // input as such and not as one that just fits.
    while (bytes.size() <= fonts::largest_input) {
        const std::size_t before = bytes.size();
        bytes.resize(before + std::min(step, fonts::largest_input + 1 - before));
        // The C standard does not oblige `fread` to set errno, so it is cleared first; a value
        // still 0 after an error gives the general "Lesefehler" instead of some older call's
        // cause.
        errno = 0;
        const std::size_t got = std::fread(bytes.data() + before, 1, bytes.size() - before, in);
        // Cuts off the zeros that `resize` put there for bytes that did not come: an input of 5000
        // bytes grows the vector to 65536 and shrinks it back to 5000.
        bytes.resize(before + got);
        if (std::ferror(in)) return Failure{errno != 0 ? system_cause(errno) : "Lesefehler"};
        // An input whose length is an exact multiple of the step does not show its end yet; the
        // next pass then reads 0 bytes and stops here.
        if (std::feof(in)) break;
    }
    return bytes;
}

std::string bytes_of(std::uint64_t count) { return std::to_string(count) + " Bytes"; }

// A size above the limit is only a lower bound, since reading stops one byte past it, hence "mehr
// als" with the limit instead of a number that would be wrong.
std::string size_text(std::uint64_t size) {
    if (size > fonts::largest_input) return "mehr als " + bytes_of(fonts::largest_input);
    return bytes_of(size);
}

// Anything but psf1 comes out as "PSF-2", so call it only for causes that concern one of the two
// PSF forms.
std::string psf_name(fonts::Form form) { return form == fonts::Form::psf1 ? "PSF-1" : "PSF-2"; }

std::string sizes_text(const std::vector<fonts::GlyphSize>& sizes) {
    if (sizes.empty()) return "ohne Bildschirmschrift";
    std::string text;
    for (const fonts::GlyphSize& size : sizes) {
        if (!text.empty()) text += ", ";
        text += std::to_string(size.width) + "x" + std::to_string(size.height);
    }
    return text;
}

// Lists each code page with its sizes, for example "437 (8x16, 8x8); 850 (ohne
// Bildschirmschrift)": commas part the sizes, semicolons the pages.
std::string held_text(const std::vector<fonts::HeldCodePage>& held) {
    if (held.empty()) return "keine Bildschirmschrift";
    std::string text;
    for (const fonts::HeldCodePage& page : held) {
        if (!text.empty()) text += "; ";
        text += std::to_string(page.code_page) + " (" + sizes_text(page.sizes) + ")";
    }
    return text;
}

std::string missing_code_page_font(const fonts::FontRefusal& refusal) {
    const std::string held = "; die Datei enthält " + held_text(refusal.held);
    // With a page asked for, the message names that page; without one, the file left the choice
    // open and the user is pointed to --codepage. Both end with what the file does hold.
    if (refusal.asked_code_page) {
        return "keine 8x16-Schrift der Codepage " + std::to_string(*refusal.asked_code_page) +
               held;
    }
    return "mehrere Codepages, keine davon 437, und --codepage wählt keine" + held;
}

// Leaves `in` open on every path; closing is up to the caller.
std::variant<ReadFont, Failure> read_named(std::FILE* in, const std::string& name,
                                           std::optional<int> code_page) {
    // Has to come before the first read, which on a terminal would wait for typed input.
    if (::isatty(::fileno(in))) {
        return file_failure(Role::input, name, terminal_cause);
    }
    auto bytes = read_input(in);
    if (auto* failure = std::get_if<Failure>(&bytes)) {
        return file_failure(Role::input, name, failure->message);
    }
    // Bytes of no known form are to be taken as a bare bitmap here, not refused for their form
    // alone; `reading_warnings` reports the doubt through `unrecognised_size`.
    const fonts::FontResult result = fonts::read_font(
        std::get<std::vector<std::uint8_t>>(bytes),
        {code_page, fonts::UnknownInput::read_as_bitmap});
    if (const auto* refusal = std::get_if<fonts::FontRefusal>(&result)) {
        return file_failure(Role::input, name, refusal_cause(*refusal));
    }
    const auto& reading = std::get<fonts::FontReading>(result);
    return ReadFont{reading.font, reading_warnings(reading, name)};
}

}  // namespace

// Which fields of `refusal` count depends on the cause: `found` is a byte count for the cut-off
// causes, but a version, a glyph count or a code page number for others. The switch has no
// default, so that a compiler can warn when a new `Cause` lacks its text.
std::string refusal_cause(const fonts::FontRefusal& refusal) {
    using fonts::Cause;
    // Shared by the three cut-off causes below; 20 bytes found of 32 expected give "nur 20 von 32
    // Bytes".
    const std::string found_of_expected =
        "nur " + std::to_string(refusal.found) + " von " + bytes_of(refusal.expected);
    switch (refusal.cause) {
        case Cause::too_large:
            // The shift by 20 turns bytes into whole MiB and rounds down, so the text is exact
            // only while the limit is a multiple of 1 MiB.
            return "zu groß für eine Schrift: mehr als " +
                   std::to_string(fonts::largest_input >> 20) + " MiB";
        case Cause::out_of_memory: return "nicht genug Speicher zum Entpacken";
        case Cause::unknown_form:
            return "nur " + std::to_string(refusal.found) + " von " + bytes_of(fonts::bitmap_size);
        case Cause::gzip_damaged: return "gzip-Daten fehlerhaft";
        case Cause::gzip_check_failed: return "gzip-Daten fehlerhaft: Prüfsumme stimmt nicht";
        case Cause::gzip_cut_off: return "gzip-Daten brechen vor ihrem Ende ab";
        case Cause::gzip_trailing_data:
            return "nach den gzip-Daten folgen Bytes, die weder gzip-Daten noch Nullen sind";
        case Cause::header_cut_off: return psf_name(refusal.form) + "-Kopf: " + found_of_expected;
        case Cause::psf2_version:
            return "PSF-2-Version " + std::to_string(refusal.found) + " unbekannt";
        case Cause::psf2_header_size:
            return "PSF-2-Kopf: Kopfgröße " + std::to_string(refusal.found) + " kleiner als " +
                   std::to_string(refusal.expected);
        case Cause::wrong_glyph_size:
            return psf_name(refusal.form) + "-Zeichensatz mit Zeichen zu " +
                   std::to_string(refusal.size.width) + " x " +
                   std::to_string(refusal.size.height) + " Punkten; lesbar sind nur 8 x 16";
        case Cause::wrong_bytes_per_glyph:
            return "PSF-2-Kopf: " + std::to_string(refusal.found) +
                   " Bytes je Zeichen passen nicht zu 8 x 16 Punkten";
        case Cause::too_few_glyphs:
            return psf_name(refusal.form) + "-Zeichensatz mit nur " +
                   std::to_string(refusal.found) + " Zeichen; gebraucht werden " +
                   std::to_string(refusal.expected);
        case Cause::glyphs_cut_off: return "PSF-Zeichentabelle: " + found_of_expected;
        case Cause::code_page_file_cut_off: return "Codepage-Datei: " + found_of_expected;
        case Cause::no_code_page_font: return missing_code_page_font(refusal);
        case Cause::unknown_code_page:
            return "die Schrift ordnet ihre Zeichen nach Unicode, und die Zeichen der Codepage " +
                   std::to_string(refusal.found) + " sind unbekannt";
    }
    // Reached only by a value that is none of the cases above.
    return "keine Schrift";
}

// The two doubts are independent, so a reading may bring none, one or both warnings, the
// unrecognised size first.
std::vector<std::string> reading_warnings(const fonts::FontReading& reading,
                                          const std::string& name) {
    std::vector<std::string> warnings;
    const std::string file = describe_file(Role::input, name) + ": ";
    if (reading.unrecognised_size) {
        warnings.push_back(file + size_text(*reading.unrecognised_size) +
                           ", nicht als Schrift erkannt; die ersten " +
                           bytes_of(fonts::bitmap_size) + " als Bitmap gelesen");
    }
    if (reading.missing_characters > 0) {
        // A reading that names no code page is reported under the default one.
        warnings.push_back(file + std::to_string(reading.missing_characters) +
                           " Zeichen von Codepage " +
                           std::to_string(reading.code_page.value_or(fonts::default_code_page)) +
                           " fehlen in der Schrift");
    }
    return warnings;
}

std::variant<ReadFont, Failure> read_font_file(const std::string& name, std::FILE* standard_input,
                                               std::optional<int> code_page) {
    if (name.empty()) {
        return read_named(standard_input, name, code_page);
    }
    // The "e" is glibc's extension for close-on-exec; "b" makes no difference on POSIX systems.
    std::FILE* file = std::fopen(name.c_str(), "rbe");
    if (file == nullptr) {
        return file_failure_errno(Role::input, name, errno);
    }
    auto result = read_named(file, name, code_page);
    // `fclose` stands first in the condition so that it runs whatever the result. Its own error is
    // reported only when the reading succeeded; otherwise the earlier failure, which tells more,
    // is kept.
    if (std::fclose(file) != 0 && std::holds_alternative<ReadFont>(result)) {
        return file_failure_errno(Role::input, name, errno);
    }
    return result;
}

}  // namespace fontconv
