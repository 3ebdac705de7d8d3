/*
 * Turns the system's error codes into the numbers of error reports, with separate tables for
 * reading a file, reading a font and writing output. The same code can differ between them: ENOENT
 * is 53 for a font, 76 for an output, and for a file depends on its folder. Codes that a table
 * does not list become 57.
 */
#include "viewer/errors/error_stop.h"

#include <sys/stat.h>

#include <cerrno>

namespace viewer {

namespace {

bool directory_exists(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    struct stat info {};
    // For "/x" the slash is at 0 and the part before it would be empty, so the root is named
    // outright. A path with no slash has returned above, as it lies in the current directory.
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string location_in(std::string_view name) { return "in " + std::string(name); }

int read_error_number(int code, const std::string& path) {
    switch (code) {
        case ENOENT: return directory_exists(path) ? error_file_not_found : error_path_not_found;
        case ENOTDIR: return error_path_not_found;
        case EACCES: case EPERM: case EISDIR: return error_access_refused;
        case EAGAIN: return error_locked;
#if EWOULDBLOCK != EAGAIN
        // Compiled only where the two values differ, since a repeated case value is an error.
        case EWOULDBLOCK: return error_locked;
#endif
        case EMFILE: case ENFILE: return error_too_many_files;
        case ENOMEM: return error_out_of_memory;
        case EIO: return error_unreadable_medium;
        case ENXIO: case ENODEV: return error_drive_not_ready;
#ifdef ENOMEDIUM
        case ENOMEDIUM: return error_drive_not_ready;
#endif
        default: return error_device_failure;
    }
}

int font_error_number(int code) {
    switch (code) {
        // ENOTDIR gives 53 here, where read_error_number gives 76.
        case ENOENT: case ENOTDIR: return error_file_not_found;
        case EACCES: case EPERM: case EISDIR: return error_access_refused;
        default: return error_device_failure;
    }
}

ErrorStop output_error_stop(int code, std::string_view output) {
    const std::string location = location_in(output);
    switch (code) {
        // A size limit is a disk full for this file.
        case ENOSPC: case EDQUOT: case EFBIG: return {error_disk_full, location};
        case ENOENT: case ENOTDIR: return {error_path_not_found, location};
        case EACCES: case EPERM: case EROFS: case EISDIR: return {error_access_refused, location};
        default: return {error_device_failure, location};
    }
}

}  // namespace viewer
