// A failure that ends the viewer at once with an error report ("Error 53 in brief.txt"),
// and the numbers those reports use, with the system's error codes they stand for.
//
// A failure travels as a value: Result<T> (result.h) holds a T or the error stop, and
// Result<Done> stands for no value. A mode turns the stop into its error report, a
// Complaint (complaint.h), the one kind of failure that reaches main, which writes it and
// ends with its status. Exceptions are left for what no caller can mend where it happens:
// memory that is not to be had (turned into error 7 where a file is loaded) and
// console::TerminalError, a terminal that fails under the viewer, which ends the program in
// main.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

struct ErrorStop {
    int number = 0;
    // Where the failure arose: the file, and the line where there is one.
    std::string location;
};

inline constexpr int error_out_of_memory = 7;
inline constexpr int error_no_font = 13;  // the font file holds no usable font
inline constexpr int error_long_line = 15;
inline constexpr int error_file_not_found = 53;
inline constexpr int error_device_failure = 57;
inline constexpr int error_disk_full = 61;
inline constexpr int error_wildcard_name = 64;
inline constexpr int error_too_many_files = 67;
inline constexpr int error_locked = 70;
// Another program keeps changing the file while it is read: as good as shared against it.
inline constexpr int error_changing_file = error_locked;
inline constexpr int error_drive_not_ready = 71;
inline constexpr int error_unreadable_medium = 72;
inline constexpr int error_access_refused = 75;
inline constexpr int error_path_not_found = 76;

// The location of a failure in the file or stream `name`: "in NAME".
std::string location_in(std::string_view name);

// The error number of a failed open or read of the file `path`, from the system's error
// `code`. A missing file whose folder is missing as well is a missing path.
int read_error_number(int code, const std::string& path);

// The error number of a font file that cannot be read.
int font_error_number(int code);

// The report of a failed write of the system's error `code` to `output` ("Standardausgabe").
ErrorStop output_error_stop(int code, std::string_view output);

}  // namespace viewer
