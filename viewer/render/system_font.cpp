#include "viewer/render/system_font.h"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>

namespace viewer {

namespace {

// A settings file is a few lines; anything much larger is not one.
constexpr std::size_t longest_settings = 64 * 1024;

constexpr std::array<std::string_view, 6> default_fonts = {
    "/usr/share/consolefonts/default8x16.psf.gz",
    "/usr/share/consolefonts/default8x16.psf",
    "/usr/share/kbd/consolefonts/default8x16.psf.gz",
    "/usr/share/kbd/consolefonts/default8x16.psfu.gz",
    "/usr/lib/kbd/consolefonts/default8x16.psfu.gz",
    "/usr/lib/kbd/consolefonts/default8x16.psf.gz",
};

// The endings console-setup tries after a font's name when the name has none.
constexpr std::array<std::string_view, 4> font_endings = {".psf.gz", ".psfu.gz", ".psf",
                                                          ".psfu"};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The value after "NAME=": quoted as the shell quotes it, or up to a blank or a comment.
std::string assigned_value(std::string_view rest) {
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const auto end = rest.find(rest.front(), 1);
        return std::string(rest.substr(1, end == std::string_view::npos ? end : end - 1));
    }
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end]) && rest[end] != '#') ++end;
    return std::string(rest.substr(0, end));
}

// The variables the settings assign, each to its last value.
std::map<std::string, std::string, std::less<>> assignments(std::string_view settings) {
    std::map<std::string, std::string, std::less<>> values;
    std::istringstream lines{std::string(settings)};
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = line;
        while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
        if (rest.starts_with("export ")) rest.remove_prefix(7);
        const auto equals = rest.find('=');
        if (rest.empty() || rest.front() == '#' || equals == std::string_view::npos) continue;
        values[std::string(rest.substr(0, equals))] = assigned_value(rest.substr(equals + 1));
    }
    return values;
}

std::string_view value_of(const std::map<std::string, std::string, std::less<>>& values,
                          std::string_view name) {
    const auto found = values.find(name);
    return found == values.end() ? std::string_view{} : std::string_view{found->second};
}

// A font's name as the file to open, and with each ending where it has none.
void add_font_name(std::string_view name, std::string_view fonts,
                   std::vector<std::string>& files) {
    const std::string path =
        name.front() == '/' ? std::string(name) : std::string(fonts) + "/" + std::string(name);
    files.push_back(path);
    if (name.find(".psf") != std::string_view::npos) return;
    for (const std::string_view ending : font_endings) files.push_back(path + std::string(ending));
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string settings_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text(longest_settings, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

}  // namespace

std::vector<std::string> configured_fonts(std::string_view settings, std::string_view fonts) {
    const auto values = assignments(settings);
    std::vector<std::string> files;
    if (const std::string_view font = value_of(values, "FONT"); !font.empty()) {
        std::istringstream names{std::string(font)};
        for (std::string name; names >> name;) add_font_name(name, fonts, files);
        return files;
    }
    const std::string_view codeset = value_of(values, "CODESET");
    const std::string_view face = value_of(values, "FONTFACE");
    const std::string_view size = value_of(values, "FONTSIZE");
    // "guess" leaves the code set to the locale, which the console's own scripts map.
    if (codeset.empty() || codeset == "guess" || face.empty()) return files;
    if (size != "8x16" && size != "16") return files;
    add_font_name(std::string(codeset) + "-" + std::string(face) + "16.psf.gz", fonts, files);
    return files;
}

std::vector<std::string> system_font_candidates(const std::string& settings_path) {
    std::vector<std::string> files =
        configured_fonts(settings_text(settings_path), console_fonts_folder);
    files.insert(files.end(), default_fonts.begin(), default_fonts.end());
    std::vector<std::string> existing;
    for (std::string& file : files) {
        if (is_regular_file(file)) existing.push_back(std::move(file));
    }
    return existing;
}

}  // namespace viewer
