// Reading a motion into the module's record for the host program's tools, and their output.
#include "app/motion_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "app/commands.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "framework/atomic_file.h"
#include "framework/fixed_text.h"
#include "host/parameter_text.h"
#include "model/fixed_point.h"

namespace contour {

// Carries a motion from a file or standard input through a record in memory to a file or standard
// output. RewriteMotion runs the whole path: it refuses an output that is the input, reads, lets
// the given change edit the record, writes, and reports last. The steps return EXIT_DONE or the
// exit code of a failure they have already reported, so a caller only passes a code on. A record
// loads its setup first, because its data is built from the setup and the motion.
MotionRecord::MotionRecord(const std::string& setupName) : setup(CQX_Setup::Load(setupName)) {}

int ReadMotionRecord(const std::string& path, MotionRecord& record) {
  std::string text;
  std::string error = path == "-" ? ReadStandardInput(text) : ReadWholeFile(path, text);
  // Line ends are looked at only in text that was read whole; a read error keeps its own message.
  if (error.empty()) {
    error = LineEndProblem(text);
  }
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, path, error);
  }
  CString errors;
  if (record.data.ReadParameters(CString(std::move(text)), errors) != 1) {
    return ReportError(EXIT_JOB_FAILED, path, errors.View());
  }
  return EXIT_DONE;
}

int WriteOutput(const std::string& path, const std::string& text) {
  const std::string error =
      path.empty() || path == "-" ? WriteStandardOutput(text) : WriteFileAtomically(path, text);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, "", error);
  }
  return EXIT_DONE;
}

bool IsSameFile(const std::string& input, const std::string& output) {
  if (output.empty() || output == "-") {
    return false;
  }
  struct stat in {};
  struct stat out {};
  const int read = input == "-" ? fstat(STDIN_FILENO, &in) : stat(input.c_str(), &in);
  // Device and inode are compared rather than paths, so links and differently spelled paths to one
  // file count as the same. An output that does not exist yet fails stat and is no clash.
  return read == 0 && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

int RefuseOutputOntoInput(int code, const std::string& input, const std::string& output,
                          const char* what) {
  if (!IsSameFile(input, output)) {
    return EXIT_DONE;
  }
  return ReportError(
      code, input,
      "the output \"" + output + "\" is the input file itself; write " + what + " to another file");
}

int RewriteMotion(const std::string& setupName, const std::string& input, const std::string& output,
                  const RecordChange& change) {
  if (const int code = RefuseOutputOntoInput(EXIT_USAGE, input, output, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  MotionRecord record(setupName);
  if (const int code = ReadMotionRecord(input, record); code != EXIT_DONE) {
    return code;
  }
  std::string report;
  if (const int code = change(input, record.data, report); code != EXIT_DONE) {
    return code;
  }
  if (const int code = WriteOutput(output, ParameterText(record.data)); code != EXIT_DONE) {
    return code;
  }
  // Reported only after the write succeeded, and on standard error, so that it cannot mix with a
  // motion written to standard output.
  Report(std::cerr, input, report);
  return EXIT_DONE;
}

std::string CheckMessage(const CInternalData& data) {
  std::size_t index = 0;
  return workbench::CheckMessage(data, index);
}

std::string ParameterText(CInternalData& data) {
  CString text;
  data.WriteParameters(text);
  return text.Str();
}

}  // namespace contour
