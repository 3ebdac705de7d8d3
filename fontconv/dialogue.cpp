#include "fontconv/dialogue.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace fontconv {
namespace {

constexpr int ctrl_z = 0x1A;

// The prompts only guide whoever watches; a stream that cannot show them must not stop a
// conversion that is fed its names anyway, so their write results are deliberately dropped.
void show(std::FILE* prompts, std::string_view text) {
    (void)std::fwrite(text.data(), 1, text.size(), prompts);
    (void)std::fflush(prompts);
}

std::variant<std::string, Failure> ask_name(NameLineReader& reader, std::FILE* prompts,
                                            std::string_view prompt, std::string_view which) {
    show(prompts, prompt);
    errno = 0;
    std::string name = read_name_line(reader);
    if (std::ferror(reader.in)) {
        return Failure{std::string("Standardeingabe: ") + std::strerror(errno)};
    }
    if (name.find('\0') != std::string::npos) {
        return Failure{std::string(which) + ": Name mit Nullbyte abgelehnt"};
    }
    return name;
}

}  // namespace

std::string read_name_line(NameLineReader& reader) {
    std::string name;
    while (!reader.ended) {
        const int byte = std::getc(reader.in);
        if (byte == EOF || byte == ctrl_z) {
            reader.ended = true;
        } else if (byte == '\n') {
            break;
        } else {
            name.push_back(static_cast<char>(byte));
        }
    }
    if (!reader.ended && !name.empty() && name.back() == '\r') {
        name.pop_back();
    }
    return name;
}

std::variant<FileNames, Failure> run_dialogue(std::FILE* in, std::FILE* prompts) {
    show(prompts, std::string(banner) + "\n");
    NameLineReader reader{in};
    auto input = ask_name(reader, prompts, input_prompt, "Eingabedatei");
    if (auto* failure = std::get_if<Failure>(&input)) {
        return *failure;
    }
    auto output = ask_name(reader, prompts, output_prompt, "Ausgabedatei");
    if (auto* failure = std::get_if<Failure>(&output)) {
        return *failure;
    }
    return FileNames{std::get<std::string>(std::move(input)),
                     std::get<std::string>(std::move(output))};
}

}  // namespace fontconv
