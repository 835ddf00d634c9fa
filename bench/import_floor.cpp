// The floor of an import of a trajectory: reads the same file once, parses its two columns with
// std::from_chars and writes the same parameter text (plain decimals), whole or not at all,
// with the least work. It knows the file's form, which the importers must find out and check
// for themselves: for contour import a CSV file with one header line and commas, for the
// editor's import lines of a time and a reference separated by a space; times in whole
// milliseconds, references in the unit given (IU, or rot with up to three decimals, which are
// whole internal units and need no rounding).
//
//   import_floor [--lines] [--ref-unit UNIT] FILE OUT
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/atomic_file.h"
#include "framework/file_read.h"
#include "framework/fixed_text.h"

int main(int argc, char** argv) {
  bool lines = false;
  std::string unit = "IU";
  int at = 1;
  for (; at < argc && argv[at][0] == '-'; ++at) {
    if (std::strcmp(argv[at], "--lines") == 0) {
      lines = true;
    } else if (std::strcmp(argv[at], "--ref-unit") == 0 && at + 1 < argc) {
      unit = argv[++at];
    } else {
      break;
    }
  }
  if (argc - at != 2) {
    std::fprintf(stderr, "usage: import_floor [--lines] [--ref-unit UNIT] FILE OUT\n");
    return 2;
  }
  std::string text;
  const std::string error = contour::ReadWholeFile(argv[at], text);
  if (!error.empty()) {
    std::fprintf(stderr, "import_floor: %s\n", error.c_str());
    return 2;
  }
  std::vector<double> times;
  std::vector<double> references;
  times.reserve(text.size() / 4);
  references.reserve(text.size() / 4);
  const char* p = text.data();
  const char* end = p + text.size();
  // The header line of a CSV file.
  while (!lines && p < end && *p++ != '\n') {
  }
  while (p < end) {
    double time = 0;
    double reference = 0;
    auto r = std::from_chars(p, end, time);
    r = std::from_chars(r.ptr + 1, end, reference);
    if (r.ec != std::errc()) {
      std::fprintf(stderr, "import_floor: not a number\n");
      return 1;
    }
    times.push_back(time);
    references.push_back(reference);
    p = r.ptr + 1;
  }
  std::string out = "Type=0\r\nStartPoint=0\r\n";
  out.reserve(out.size() + times.size() * 24 + 64);
  auto append = [&out](const std::string& key, const std::vector<double>& values) {
    out += key;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) {
        out += ' ';
      }
      contour::AppendPlain(out, values[i]);
    }
    out += "\r\n";
  };
  append("ATIME[ms]=", times);
  append("TPOS[" + unit + "]=", references);
  out += "Execute=0\r\n";
  const std::string written = contour::WriteFileAtomically(argv[at + 1], out);
  if (!written.empty()) {
    std::fprintf(stderr, "import_floor: %s\n", written.c_str());
    return 1;
  }
  return 0;
}
