// Writing an export's file whole or not at all. The bytes go to a new file beside the
// target, which takes the target's place (its mode, and its owner where allowed) by a
// rename only once it is complete and on the disk, so a failure at any point leaves the
// target as it was. The ending signals are held meanwhile (signal_hold.h): no signal but
// SIGKILL leaves the new file behind, and the target is either the old file or the new.
//
// A symbolic link stays and its file is replaced. A target in a folder where no new file
// may be made, but that may itself be written, is overwritten in place instead, as a
// program writes a file it was given: room for the new size is reserved first, so a full
// disk or a size limit leaves it as it was; only a device that fails during the writing
// itself can leave it part old, part new. A name that is no plain file (a pipe, a
// terminal, a device) is written straight into, which is all that can be done there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/errors/result.h"

namespace viewer {

// Takes the file's bytes piece by piece; false when they could not be written (errno
// then tells why).
using FileSink = std::function<bool(std::string_view piece)>;

// Hands the whole content to the sink; false when it stopped, for the sink's failure or
// its own (then with errno set, or 0 for a fault of no system call).
using FileContent = std::function<bool(const FileSink& sink)>;

// Writes `content` as the file `path`; the report of the failure, or none.
Result<Done> write_whole_file(const std::string& path, const FileContent& content);

}  // namespace viewer
