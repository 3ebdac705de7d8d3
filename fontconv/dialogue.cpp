#include "fontconv/dialogue.h"

#include <cerrno>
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

// The start of a name too long to show whole in a message.
constexpr std::size_t shown_name_start = 40;

std::variant<std::string, Failure> ask_name(NameLineReader& reader, std::FILE* prompts,
                                            PromptLine line, std::string_view prompt,
                                            Role role) {
    show(prompts, prompt);
    errno = 0;
    std::string name = read_name_line(reader);
    const int read_error = errno;
    if (line == PromptLine::typed && !reader.line_ended) {
        // No Enter was echoed: the cursor still waits behind the prompt or the name.
        show(prompts, "\n");
    }
    if (std::ferror(reader.in)) {
        // The names come from standard input whatever the input name is.
        return file_failure(Role::input, "",
                            read_error != 0 ? system_cause(read_error) : "Lesefehler");
    }
    if (name.find('\0') != std::string::npos) {
        return file_failure(role, name, "Name mit Nullbyte abgelehnt");
    }
    if (name.size() > name_limit) {
        return file_failure(role, name.substr(0, shown_name_start) + "...",
                            "Name länger als " + std::to_string(name_limit) +
                                " Bytes abgelehnt");
    }
    return name;
}

// A line feed right after a carriage return belongs to the same line end. Any other byte is
// put back unread: it starts the next name, or the bitmap that follows the names.
void drop_line_feed(NameLineReader& reader) {
    const int next = std::getc(reader.in);
    if (next == EOF) {
        reader.ended = true;
    } else if (next != '\n') {
        // One byte of push-back is always granted.
        (void)std::ungetc(next, reader.in);
    }
}

}  // namespace

std::string read_name_line(NameLineReader& reader) {
    std::string name;
    reader.line_ended = false;
    while (!reader.ended) {
        const int byte = std::getc(reader.in);
        if (byte == EOF || byte == ctrl_z) {
            reader.ended = true;
        } else if (byte == '\n') {
            reader.line_ended = true;
            break;
        } else if (byte == '\r') {
            reader.line_ended = true;
            drop_line_feed(reader);
            break;
        } else if (name.size() <= name_limit) {
            name.push_back(static_cast<char>(byte));
        }
    }
    return name;
}

namespace {

std::variant<FileNames, Failure> ask_both_names(std::FILE* in, std::FILE* prompts,
                                                PromptLine line) {
    NameLineReader reader{in};
    auto input = ask_name(reader, prompts, line, input_prompt, Role::input);
    if (auto* failure = std::get_if<Failure>(&input)) {
        return *failure;
    }
    auto output = ask_name(reader, prompts, line, output_prompt, Role::output);
    if (auto* failure = std::get_if<Failure>(&output)) {
        return *failure;
    }
    return FileNames{std::get<std::string>(std::move(input)),
                     std::get<std::string>(std::move(output))};
}

}  // namespace

std::variant<FileNames, Failure> run_dialogue(std::FILE* in, std::FILE* prompts,
                                              PromptLine line) {
    show(prompts, std::string(banner) + "\n");
    auto names = ask_both_names(in, prompts, line);
    if (line == PromptLine::fed) {
        // Neither name was echoed, so both prompts wait on one line.
        show(prompts, "\n");
    }
    return names;
}

}  // namespace fontconv
