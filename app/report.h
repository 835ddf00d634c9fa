// The one path by which the host program's commands report failures and warnings.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace contour {

// Formats message for standard error: one line "contour: NAME: LINE" ending in LF for each
// line of message, which is split at its line ends (LF, CR LF or CR) with empty lines left out.
// NAME is the input the message is about (a file name, or "-" for standard input); without a
// name the lines read "contour: LINE". A message with no text gives one line that says so.
// Control bytes of the name and of each line are escaped (\n, \t, \x1b), so that no name or
// message sends more than its characters to the terminal.
[[nodiscard]] std::string FormatReport(std::string_view name, std::string_view message);

// Writes FormatReport(name, message) to out and flushes it.
void Report(std::ostream& out, std::string_view name, std::string_view message);

// Reports message about name on standard error and returns code, for "return ReportError(...)".
int ReportError(int code, std::string_view name, std::string_view message);

// Reports a one-line warning about name on standard error, after the word "warning:".
void ReportWarning(std::string_view name, std::string_view message);

}  // namespace contour
