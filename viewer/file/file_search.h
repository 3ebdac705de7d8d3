// The file search: which file the command tail names. The ".txt" rule, a name that is a
// pipe, and the existence check, which finds a file as the old system's directory search
// did: letters without regard to case, "*" and "?" as wildcards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// The command tail with the blanks at its front dropped.
std::string name_as_given(std::string_view tail);

// That name with ".txt" added when the last part of the path holds no "."; a name that
// ends in "/" stands for any file in that folder and stays as it is.
std::string file_name_from_tail(std::string_view tail);

// A name that as given is a FIFO or a pipe (/dev/stdin, /dev/fd/63, a mkfifo file) is read
// as a stream, before the ".txt" rule and the existence check.
bool names_a_stream(const std::string& name);

// The existence check: the path to open when some regular file matches `name` (letters
// without regard to case, "*" and "?" as wildcards, a trailing "/" as any file), else none.
// The path is `name` itself unless only a match that differs in case exists.
std::optional<std::string> find_file(const std::string& name);

bool holds_wildcard(std::string_view name);

bool is_directory(const std::string& path);

// Whether the directory entry `name` matches `pattern` as in a directory search of the old
// system: name and extension (split at the last ".") each compared on their own, letters
// without regard to case; "?" is any character or, at the end of a part, none; "*" is the
// rest of its part.
bool name_matches(std::string_view pattern, std::string_view name);

// The files that the words of a command line name one by one, where together, as the
// command `tail` they form, they name none (no file and no stream): two or more words, each
// of which names a file by the rules above. None otherwise. Each word comes back as given.
std::optional<std::vector<std::string>> files_named_one_by_one(
    std::string_view tail, const std::vector<std::string>& words);

// Why find_file found nothing for `name`, in code page 437 ("keine solche Datei").
std::string why_not_found(const std::string& name);

}  // namespace viewer
