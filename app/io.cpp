// Reading the host program's inputs and writing its outputs, a file or "-" for the standard ones.
#include "app/io.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/exit_status.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "framework/atomic_file.h"
#include "framework/excerpt.h"
#include "framework/file_read.h"

namespace contour::app {

std::string ReadInput(const std::string& path, std::string& text) {
  // A regular file or a redirected one is read straight into a string of its size, a pipe in
  // large reads, both held to the same limit.
  return path == "-" ? ReadStandardInput(text) : ReadWholeFile(path, text);
}

std::string ReadInputInPieces(const std::string& path, std::size_t pieceBytes,
                              const std::function<void(std::string_view)>& onPiece,
                              std::size_t maxBytes) {
  return path == "-" ? ReadStandardInputInPieces(pieceBytes, onPiece, maxBytes)
                     : ReadFileInPieces(path, pieceBytes, onPiece, maxBytes);
}

bool IsStandardOutput(const std::string& output) {
  return output.empty() || output == "-";
}

std::string WriteOutput(const std::string& path, std::string_view text) {
  return IsStandardOutput(path) ? WriteStandardOutput(text) : WriteFileAtomically(path, text);
}

int WriteOutputOrReport(const std::string& path, std::string_view text) {
  const std::string error = WriteOutput(path, text);
  if (error.empty()) {
    return EXIT_DONE;
  }
  return ReportError(EXIT_JOB_FAILED, IsStandardOutput(path) ? "" : path, error);
}

bool IsSameFile(const std::string& input, const std::string& output) {
  if (IsStandardOutput(output)) {
    return false;
  }
  struct stat in {};
  struct stat out {};
  const int read = input == "-" ? fstat(STDIN_FILENO, &in) : stat(input.c_str(), &in);
  return read == 0 && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

int RefuseOutput(const std::string& output, std::initializer_list<std::string> inputs,
                 const char* what) {
  if (IsStandardOutput(output)) {
    return EXIT_DONE;
  }
  for (const std::string& input : inputs) {
    if (!input.empty() && IsSameFile(input, output)) {
      const std::string shown = input == "-" ? "the file that standard input reads"
                                             : "the input \"" + Escaped(input) + "\" itself";
      return ReportError(EXIT_USAGE, output,
                         "the output is " + shown + "; write " + what + " to another file");
    }
  }
  // What is in the output's place is checked before the work as the writer checks it before
  // the rename: a folder, a device or a FIFO is refused, a link is followed.
  const std::string refusal = CheckReplaceable(output);
  if (!refusal.empty()) {
    return ReportError(EXIT_USAGE, output, refusal);
  }
  return EXIT_DONE;
}

}  // namespace contour::app
