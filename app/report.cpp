// Formatting of the host program's error and warning lines.
#include "app/report.h"

#include <iostream>

#include "framework/excerpt.h"

namespace contour {

std::string FormatReport(std::string_view name, std::string_view message) {
  // The name is most often a file name the user gave, which may hold any byte; a control byte
  // of it or of a line reaches the terminal escaped, so that each message stays one line and
  // sends no escape sequence.
  std::string prefix = "contour: ";
  if (!name.empty()) {
    prefix += Escaped(name);
    prefix += ": ";
  }
  std::string out;
  std::size_t start = 0;
  while (start < message.size()) {
    const std::size_t end = message.find_first_of("\r\n", start);
    const std::string_view line =
        message.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty()) {
      out += prefix;
      out += Escaped(line);
      out += '\n';
    }
    if (end == std::string_view::npos) {
      break;
    }
    // CR LF is one line end; a CR or an LF alone is one too.
    start = end + 1;
    if (message[end] == '\r' && start < message.size() && message[start] == '\n') {
      ++start;
    }
  }
  if (out.empty()) {
    out = prefix + "failed without a message\n";
  }
  return out;
}

void Report(std::ostream& out, std::string_view name, std::string_view message) {
  out << FormatReport(name, message);
  out.flush();
}

int ReportError(int code, std::string_view name, std::string_view message) {
  Report(std::cerr, name, message);
  return code;
}

void ReportWarning(std::string_view name, std::string_view message) {
  Report(std::cerr, name, "warning: " + std::string(message));
}

}  // namespace contour
