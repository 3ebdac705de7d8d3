/*
 * Builds the German failure texts. A cause, looked up by its errno value or given by the caller,
 * is put behind the description of the file or standard stream; file_failure joins the two, and
 * file_failure_errno leads to it. Names pass through printable on the way but causes do not, so
 * whoever quotes foreign text in a cause has to escape it first.
 */
#include "fontconv/failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fontconv {
namespace {

struct SystemCause {
    int error_number;
    const char* text;
};

// The causes a file, a pipe or a terminal can give the converter, in the dialogue's
// language: the C library's own texts are English, as no locale is set.
constexpr SystemCause system_causes[] = {
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EEXIST, "Datei existiert bereits"},
    {ENOTDIR, "ist kein Verzeichnis"},
    {EISDIR, "ist ein Verzeichnis"},
    {EACCES, "keine Berechtigung"},
    {EPERM, "nicht erlaubt"},
    {ELOOP, "zu viele Ebenen symbolischer Links"},
    {ENAMETOOLONG, "Dateiname zu lang"},
    {ENOSPC, "kein Platz mehr auf dem Gerät"},
    {EDQUOT, "Plattenkontingent überschritten"},
    {EFBIG, "Datei zu groß"},
    {EROFS, "Dateisystem nur lesbar"},
    {EIO, "Ein-/Ausgabefehler"},
    {ETXTBSY, "Programmdatei in Benutzung"},
    {EBUSY, "Gerät belegt"},
    {ENXIO, "kein solches Gerät oder keine solche Adresse"},
    {ENODEV, "kein solches Gerät"},
    {EMFILE, "zu viele offene Dateien"},
    {ENFILE, "zu viele offene Dateien im System"},
    {ENOMEM, "nicht genug Speicher"},
    {EPIPE, "Leser der Pipe beendet"},
    {EAGAIN, "vorübergehend nicht verfügbar"},
    {EINVAL, "ungültiges Argument"},
    {EBADF, "ungültiger Dateideskriptor"},
    {EOVERFLOW, "Wert zu groß für den Datentyp"},
    {EOPNOTSUPP, "nicht unterstützt"},
};

}  // namespace

std::string system_cause(int error_number) {
    // errno values are neither dense nor the same on every platform, so the table is searched
    // rather than indexed.
    for (const SystemCause& cause : system_causes) {
        if (cause.error_number == error_number) {
            return cause.text;
        }
    }
    // A rare cause keeps the system's own words, with the number to look it up by.
    return "Systemfehler " + std::to_string(error_number) + " (" + std::strerror(error_number) +
           ")";
}

std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for one below 0x20.
        // As unsigned char it is kept unchanged, so UTF-8 umlauts stay readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the closing zero: byte 0x1B
            // becomes \x1B.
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

// Takes the number instead of reading errno, so a caller can save it before another call
// overwrites it.
Failure file_failure_errno(Role role, const std::string& name, int error_number) {
    return file_failure(role, name, system_cause(error_number));
}

}  // namespace fontconv
