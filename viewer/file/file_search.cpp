#include "viewer/file/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

namespace viewer {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A name split at its last ".": the old system's name and extension. A name without any
// "." has an empty extension.
struct NameParts {
    std::string_view base;
    std::string_view extension;
};

NameParts split_name(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// One part as the old directory search compared it, position by position: the name's part
// as if padded with blanks, which a "?" matches too, so that a "?" past its end matches
// no character; a "*" takes the rest of the part, whatever follows it in the pattern.
bool part_matches(std::string_view pattern, std::string_view part) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (pattern[i] == '?') continue;
        if (i >= part.size() || lower(pattern[i]) != lower(part[i])) return false;
    }
    return part.size() <= pattern.size();
}

// A regular file, or a link that names no file at all, whose open then reports it missing.
bool counts_as_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

struct DirectoryCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Entry names of `directory` for which `accept` holds, in directory order.
template <class Accept>
std::optional<std::string> first_entry(const std::string& directory, Accept accept) {
    std::unique_ptr<DIR, DirectoryCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
    if (!dir) return std::nullopt;
    while (const dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (accept(name)) return name;
    }
    return std::nullopt;
}

// The directory part as it exists on disk: each component taken as written when it
// exists, otherwise the entry that equals it without regard to case.
std::optional<std::string> resolve_directory(const std::string& directory) {
    if (directory.empty() || is_directory(directory)) return directory;
    std::string resolved = directory.front() == '/' ? "/" : "";
    std::size_t start = resolved.size();
    while (start < directory.size()) {
        std::size_t end = directory.find('/', start);
        if (end == std::string::npos) end = directory.size();
        const std::string component = directory.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        std::string candidate = resolved + component;
        if (!is_directory(candidate)) {
            auto found = first_entry(resolved, [&](const std::string& entry) {
                return equal_ignoring_case(entry, component) && is_directory(resolved + entry);
            });
            if (!found) return std::nullopt;
            candidate = resolved + *found;
        }
        resolved = candidate + "/";
    }
    return resolved;
}

}  // namespace

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool name_matches(std::string_view pattern, std::string_view name) {
    const NameParts wanted = split_name(pattern);
    const NameParts entry = split_name(name);
    return part_matches(wanted.base, entry.base) && part_matches(wanted.extension, entry.extension);
}

bool holds_wildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string name_as_given(std::string_view tail) {
    const auto start = tail.find_first_not_of(' ');
    return std::string(start == std::string_view::npos ? std::string_view{} : tail.substr(start));
}

std::string file_name_from_tail(std::string_view tail) {
    std::string name = name_as_given(tail);
    // A name that ends in the folder mark looks for any file in that folder.
    if (name.ends_with('/')) return name;
    const auto slash = name.rfind('/');
    const std::size_t last_part = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', last_part) == std::string::npos) name += ".txt";
    return name;
}

bool names_a_stream(const std::string& name) {
    struct stat info {};
    return !name.empty() && stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::optional<std::string> find_file(const std::string& name) {
    const auto slash = name.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);

    if (!holds_wildcard(name) && !pattern.empty() && counts_as_file(name)) return name;
    const auto resolved = resolve_directory(directory);
    if (!resolved) return std::nullopt;
    const auto found = first_entry(*resolved, [&](const std::string& entry) {
        return (pattern.empty() || name_matches(pattern, entry)) &&
               counts_as_file(*resolved + entry);
    });
    if (!found) return std::nullopt;
    return holds_wildcard(name) || pattern.empty() ? name : *resolved + *found;
}

std::string why_not_found(const std::string& name) {
    if (holds_wildcard(name)) return "keine Datei passt dazu";
    if (name.empty() || name.back() == '/') {
        return is_directory(name.empty() ? "." : name) ? "in diesem Ordner steht keine Datei"
                                                       : "kein solcher Ordner";
    }
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) {
        return errno == EACCES ? "kein Zugriff" : "keine solche Datei";
    }
    if (S_ISDIR(info.st_mode)) return "ist ein Ordner";
    return "ist keine gew\x94hnliche Datei";
}

}  // namespace viewer

namespace viewer {

std::optional<std::vector<std::string>> files_named_one_by_one(
    std::string_view tail, const std::vector<std::string>& words) {
    if (words.size() < 2) return std::nullopt;
    // The whole tail as one name comes first, as ever.
    if (names_a_stream(name_as_given(tail)) || find_file(file_name_from_tail(tail))) {
        return std::nullopt;
    }
    for (const std::string& word : words) {
        if (!find_file(file_name_from_tail(word))) return std::nullopt;
    }
    return words;
}

}  // namespace viewer
