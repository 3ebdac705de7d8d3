/*
 * Reads a console font from a file and reports what went wrong in German text whose non-ASCII
 * letters are code page 437 bytes. load_font gathers the bytes and hands them to font_in_bytes,
 * which asks the font reader for a font and turns a refusal into an ErrorStop worded by
 * font_refusal_text. Both carry the same location string, so a failed read and a refused font name
 * the same place. find_system_font runs candidate paths through load_font until one succeeds. No
 * state is kept between calls.
 */
#include "viewer/render/console_font.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "console/cp437_text.h"
#include "viewer/render/system_font.h"

namespace viewer {

namespace {

// Joins the sizes as "8x16, 8x14"; an empty list gives a phrase of its own, so the message around
// it never ends in nothing.
std::string sizes_text(const std::vector<fonts::GlyphSize>& sizes) {
    std::string text;
    for (const fonts::GlyphSize& size : sizes) {
        if (!text.empty()) text += ", ";
        text += std::to_string(size.width) + "x" + std::to_string(size.height);
    }
    return text.empty() ? "keine Bildschirmschrift" : text;
}

// "161 (8x16, 8x14, 8x8), 437 (8x16)": what a code-page file holds.
std::string held_text(const std::vector<fonts::HeldCodePage>& held) {
    std::string text;
    for (const fonts::HeldCodePage& page : held) {
        if (!text.empty()) text += ", ";
        text += std::to_string(page.code_page) + " (" + sizes_text(page.sizes) + ")";
    }
    return text.empty() ? "keine Bildschirmschrift" : text;
}

// Begins with a space because it is appended straight to a phrase: found 20 and expected 32 give "
// (20 von 32 Bytes)".
std::string of_bytes(const fonts::FontRefusal& refusal) {
    return " (" + std::to_string(refusal.found) + " von " + std::to_string(refusal.expected) +
           " Bytes)";
}

// Asked for 850 in a file that holds just 437 at 8x16, this ends in "der Codepage 850; die Datei
// enthält 437 (8x16)". Without an asked page the refusal means that the choice among several was
// left open.
std::string code_page_refusal(const fonts::FontRefusal& refusal) {
    const std::string held = "; die Datei enth\x84lt " + held_text(refusal.held);
    if (!refusal.asked_code_page) return "mehrere Codepages, keine davon 437" + held;
    return "keine 8x16-Schrift der Codepage " + std::to_string(*refusal.asked_code_page) + held;
}

// Reads at most one byte more than the font reader takes, which shows it that there is
// more; a failure is reported at `location`.
Result<std::vector<std::uint8_t>> read_font_bytes(const std::string& path,
                                                  const std::string& location) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrorStop{font_error_number(errno), location};
    int error = 0;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    while (bytes.size() <= fonts::largest_input) {
        // The last block shrinks to fit: with exactly largest_input bytes held, wanted is 1, and
        // one byte more ends the loop.
        const std::size_t wanted = std::min(sizeof block, fonts::largest_input + 1 - bytes.size());
        const ssize_t got = read(fd, block, wanted);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        // Kept in a variable because close may overwrite errno. After an error the bytes read so
        // far are dropped.
        if (got < 0) error = errno;
        if (got <= 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    close(fd);
    if (error != 0) return ErrorStop{font_error_number(error), location};
    return bytes;
}

}  // namespace

std::string font_refusal_text(const fonts::FontRefusal& refusal) {
    using fonts::Cause;
    switch (refusal.cause) {
        case Cause::too_large:
            // The shift turns bytes into whole MiB: 3145728 would show as 3.
            return "zu gro\xE1 f\x81r eine Schrift (mehr als " +
                   std::to_string(fonts::largest_input >> 20) + " MiB)";
        case Cause::out_of_memory: return "kein Speicher zum Entpacken";
        case Cause::unknown_form: return "keine 8x16-Schrift";
        // The literal is split because a hex escape takes in every hex digit after it: the d of
        // "digt", like the f of "fsumme" below, would otherwise become part of the escape.
        case Cause::gzip_damaged: return "gzip-Daten besch\x84" "digt";
        case Cause::gzip_check_failed: return "gzip-Daten besch\x84" "digt: Pr\x81" "fsumme falsch";
        case Cause::gzip_cut_off: return "gzip-Daten abgeschnitten";
        case Cause::gzip_trailing_data: return "nach den gzip-Daten folgen fremde Bytes";
        case Cause::header_cut_off: return "PSF-Kopf abgeschnitten" + of_bytes(refusal);
        case Cause::psf2_version:
            return "PSF-2-Version " + std::to_string(refusal.found) + " unbekannt";
        case Cause::psf2_header_size:
            return "PSF-2-Kopf von " + std::to_string(refusal.found) + " statt " +
                   std::to_string(refusal.expected) + " Bytes";
        case Cause::wrong_glyph_size:
            return "PSF mit Zeichen zu " + std::to_string(refusal.size.width) + "x" +
                   std::to_string(refusal.size.height) + " statt 8x16";
        case Cause::wrong_bytes_per_glyph:
            return "PSF-2 mit " + std::to_string(refusal.found) + " statt 16 Bytes je Zeichen";
        case Cause::too_few_glyphs:
            return "PSF mit nur " + std::to_string(refusal.found) + " von " +
                   std::to_string(refusal.expected) + " Zeichen";
        case Cause::glyphs_cut_off: return "PSF abgeschnitten" + of_bytes(refusal);
        case Cause::code_page_file_cut_off:
            return "Codepage-Datei abgeschnitten" + of_bytes(refusal);
        case Cause::no_code_page_font: return code_page_refusal(refusal);
        case Cause::unknown_code_page:
            return "Zeichen der Codepage " + std::to_string(refusal.found) +
                   " unbekannt; die Schrift ordnet nach Unicode";
    }
    // Reached just by a value that no case names; the switch has no default, so a compiler can
    // warn when a new cause lacks its text.
    return "keine 8x16-Schrift";
}

Result<LoadedFont> load_font(const std::string& path, std::optional<int> code_page) {
    const std::string location = "in Schrift " + path;
    const auto bytes = read_font_bytes(path, location);
    if (!bytes) return bytes.failure();
    return font_in_bytes(*bytes, location, code_page);
}

Result<LoadedFont> font_in_bytes(std::span<const std::uint8_t> bytes, const std::string& location,
                                 std::optional<int> code_page) {
    const fonts::FontResult result =
        fonts::read_font(bytes, {code_page, fonts::UnknownInput::refused});
    if (const auto* refusal = std::get_if<fonts::FontRefusal>(&result)) {
        // Running out of memory says nothing about the font, so it gets its own error number and
        // no refusal text.
        if (refusal->cause == fonts::Cause::out_of_memory) {
            return ErrorStop{error_out_of_memory, location};
        }
        return ErrorStop{error_no_font, location + ": " + font_refusal_text(*refusal)};
    }
    const auto& reading = std::get<fonts::FontReading>(result);
    // A reading that names no code page counts as the default one, so the caller always receives a
    // number.
    return LoadedFont{reading.font, reading.missing_characters,
                      reading.code_page.value_or(fonts::default_code_page)};
}

std::string missing_characters_warning(const std::string& path, std::size_t missing,
                                       int code_page) {
    return "ctview: Schrift " + console::cp437_from_utf8(path) + ": " + std::to_string(missing) +
           " Zeichen von Codepage " +
           std::to_string(code_page) + " fehlen in der Schrift";
}

std::optional<std::string> find_system_font() {
    // A configured font of another size, or a file that holds none, leaves the next to try.
    for (const std::string& candidate : system_font_candidates(std::string(console_setup_settings))) {
        // Any failure, an unreadable file included, just moves on to the next candidate, so their
        // order decides. The loaded font is discarded: the caller gets the path and has to load it
        // again.
        if (load_font(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace viewer
