// The floor of contour import: reads the same CSV file, parses its two columns with
// std::from_chars and writes the same parameter text (plain decimals), whole or not at all, with
// the least work.
// It knows the file's form (one header line, a comma, whole numbers that need no rounding) and
// the motion's keys, which the import must find out and check for itself.
//
//   import_floor CSV OUT
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/atomic_file.h"
#include "framework/file_read.h"
#include "framework/fixed_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: import_floor CSV OUT\n");
    return 2;
  }
  std::string text;
  const std::string error = contour::ReadWholeFile(argv[1], text);
  if (!error.empty()) {
    std::fprintf(stderr, "import_floor: %s\n", error.c_str());
    return 2;
  }
  std::vector<double> times;
  std::vector<double> references;
  const char* p = text.data();
  const char* end = p + text.size();
  // The header line.
  while (p < end && *p++ != '\n') {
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
  auto append = [&out](const char* key, const std::vector<double>& values) {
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
  append("TPOS[IU]=", references);
  out += "Execute=0\r\n";
  const std::string written = contour::WriteFileAtomically(argv[2], out);
  if (!written.empty()) {
    std::fprintf(stderr, "import_floor: %s\n", written.c_str());
    return 1;
  }
  return 0;
}
