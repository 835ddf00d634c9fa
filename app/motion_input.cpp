// Reading a motion into the module's record, and the rewrite of a motion by a tool.
#include "app/motion_input.h"

#include <iostream>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/report.h"
#include "framework/cstring.h"
#include "host/parameter_text.h"
#include "workbench/reading_detail.h"

namespace contour::app {

int ReadMotionRecord(const std::string& path, workbench::MotionRecord& record) {
  std::string text;
  std::string error = ReadInput(path, text);
  if (error.empty()) {
    error = LineEndProblem(text);
  }
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, path, error);
  }
  CString errors;
  const CString whole(std::move(text));
  if (record.data.ReadParameters(whole, errors) != 1) {
    return ReportError(EXIT_JOB_FAILED, path,
                       workbench::ExplainReading(record.setup, whole, errors.View()));
  }
  return EXIT_DONE;
}

int RewriteMotion(const std::string& setupName, const std::string& input, const std::string& output,
                  bool quiet, const RecordChange& change) {
  if (const int code = RefuseOutput(output, {input, SetupFile(setupName)}, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  workbench::MotionRecord record(setupName);
  if (const int code = ReadMotionRecord(input, record); code != EXIT_DONE) {
    return code;
  }
  std::string report;
  if (const int code = change(input, record.data, report); code != EXIT_DONE) {
    return code;
  }
  if (const int code = WriteOutputOrReport(output, ParameterText(record.data)); code != EXIT_DONE) {
    return code;
  }
  if (!quiet) {
    Report(std::cerr, input, report);
  }
  return EXIT_DONE;
}

std::string ParameterText(CInternalData& data) {
  CString text;
  data.WriteParameters(text);
  return text.Str();
}

}  // namespace contour::app
