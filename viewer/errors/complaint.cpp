/*
 * Splits text into the lines of a complaint and joins them again, with open_end remembering a last
 * line that had no newline.
 */
#include "viewer/errors/complaint.h"

namespace viewer {

Complaint complaint_of(std::string_view text, int status) {
    Complaint complaint;
    complaint.status = status;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Where no newline is left, end is npos and substr takes the whole rest: "a\nb" gives "a"
        // and "b" with open_end set, "a\n" only "a".
        complaint.lines.push_back({std::string(text.substr(0, end))});
        if (end == std::string_view::npos) {
            complaint.open_end = true;
            break;
        }
        text.remove_prefix(end + 1);
    }
    return complaint;
}

std::string complaint_text(const Complaint& complaint) {
    std::string text;
    for (const Complaint::Line& line : complaint.lines) {
        text += line.text;
        // Compares addresses, not texts, so an earlier line equal to the last still gets its
        // newline.
        if (&line != &complaint.lines.back() || !complaint.open_end) text += '\n';
    }
    return text;
}

Complaint error_report(const ErrorStop& stop) {
    std::string report = "Error " + std::to_string(stop.number);
    if (!stop.location.empty()) report += " " + stop.location;
    return {{{report}}, true, exit_error_stop};
}

}  // namespace viewer
