// The host program's help texts wrapped to the width of a terminal.
#include "app/help_format.h"

#include <algorithm>
#include <vector>

namespace contour::app {

namespace {

// The first words of an example's line, which is a command line to copy.
constexpr std::string_view kExample = "Example: ";
// The first words of a usage line, whose arguments go on under its command.
constexpr std::string_view kUsage = "Usage: ";
// How a command line goes on after it is broken: a shell's line continuation, then an indent.
constexpr std::string_view kContinuation = " \\";
constexpr std::size_t kCommandLineIndent = 4;
// How far the name of an option or a command may reach before its description starts.
constexpr std::size_t kWidestName = 32;

// Returns whether the part of line from begin to end holds only digits.
bool AllDigits(std::string_view line, std::size_t begin, std::size_t end) {
  return end > begin && std::all_of(line.begin() + static_cast<std::ptrdiff_t>(begin),
                                    line.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](char c) { return c >= '0' && c <= '9'; });
}

// Returns the column where the text of a line starts, under which its broken part goes on;
// descriptions start at column, or later after a long name.
std::size_t HangingColumn(std::string_view line, std::size_t column) {
  const std::size_t indent = line.find_first_not_of(' ');
  if (indent == std::string_view::npos) {
    return 0;
  }
  if (line.substr(0, kUsage.size()) == kUsage) {
    return kUsage.size();
  }
  if (indent == 0) {
    return 0;
  }
  // An exit status: its number, a space, what it means.
  const std::size_t space = line.find(' ', indent);
  if (space != std::string_view::npos && AllDigits(line, indent, space)) {
    return space + 1;
  }
  // An option or a command: its name, then two spaces or more before its description, or one
  // space where the name fills the room before the description's column.
  const std::size_t gap = line.find("  ", indent);
  if (gap != std::string_view::npos && gap <= kWidestName) {
    const std::size_t text = line.find_first_not_of(' ', gap);
    if (text != std::string_view::npos) {
      return text;
    }
  }
  if (line.size() > column && line[column - 1] == ' ' && line[column] != ' ') {
    return column;
  }
  return indent;
}

// Splits text at single spaces into its words, leaving out empty ones.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) {
      words.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return words;
}

// Appends line to out, broken at its spaces where it is wider than width, and a line end: the
// first hang columns stay on the first line, the broken parts go on indented by goOn, and each
// line that goes on ends in continuation.
void AppendBroken(std::string& out, std::string_view line, std::size_t width, std::size_t hang,
                  std::size_t goOn, std::string_view continuation) {
  if (line.size() <= width) {
    out += line;
    out += '\n';
    return;
  }
  const std::size_t room = width > continuation.size() ? width - continuation.size() : 0;
  std::string current(line.substr(0, hang));
  bool bare = true;
  for (const std::string_view word : Words(line.substr(hang))) {
    if (!bare && current.size() + 1 + word.size() > room) {
      out += current;
      out += continuation;
      out += '\n';
      current.assign(goOn, ' ');
      bare = true;
    }
    if (!bare) {
      current += ' ';
    }
    current += word;
    bare = false;
  }
  out += current;
  out += '\n';
}

// Appends a line of help, broken where it is wider than width, and a line end.
void AppendWrapped(std::string& out, std::string_view line, std::size_t width, std::size_t column) {
  if (line.substr(0, kExample.size()) == kExample) {
    AppendBroken(out, line, width, kExample.size(), kCommandLineIndent, kContinuation);
  } else {
    const std::size_t hang = HangingColumn(line, column);
    AppendBroken(out, line, width, hang, hang, "");
  }
}

}  // namespace

std::string WrapHelp(std::string_view text, std::size_t width, std::size_t column) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // A last line without a line end keeps going without one.
      AppendWrapped(out, text.substr(start), width, column);
      out.pop_back();
      break;
    }
    AppendWrapped(out, text.substr(start, end - start), width, column);
    start = end + 1;
  }
  return out;
}

std::string WrapCommandLine(std::string_view line, std::size_t width) {
  std::string out;
  AppendBroken(out, line, width, 0, kCommandLineIndent, kContinuation);
  out.pop_back();
  return out;
}

}  // namespace contour::app
