// The changes of simplify and repair to a record, reported as their commands report them.
#include "app/record_changes.h"

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "workbench/record_repair.h"
#include "workbench/simplify_record.h"

namespace contour::app {

int RepairChange(const std::string& name, CInternalData& data, std::string& report) {
  const workbench::RecordRepair repair = workbench::RepairRecord(data);
  if (!repair.ok()) {
    return ReportError(EXIT_JOB_FAILED, name, repair.faults + "\nnothing written");
  }
  report += repair.report;
  return EXIT_DONE;
}

int SimplifyChange(const std::string& name, CInternalData& data, const SimplifyArguments& arguments,
                   std::string& report) {
  workbench::SimplifyRequest request;
  if (const int code = ParseRule(arguments.rule, request.rule); code != EXIT_DONE) {
    return code;
  }
  request.free = arguments.free;
  const bool byCount = arguments.maxPoints != 0;
  if (!byCount && arguments.tolerance < 0.0) {
    return ReportError(EXIT_USAGE, "",
                       "give --tolerance EPS (0 or more) or --max-points N (2 or more)");
  }
  if (byCount) {
    // A count below 2 is refused by the request's own rule, in its own words.
    request.maxPoints = arguments.maxPoints < 2 ? 0 : static_cast<std::size_t>(arguments.maxPoints);
  } else {
    request.tolerance = arguments.tolerance;
  }
  const std::string problem = workbench::SimplifyRequestProblem(request);
  if (!problem.empty()) {
    return ReportError(EXIT_USAGE,
                       byCount ? "--max-points " + std::to_string(arguments.maxPoints)
                               : std::string("--tolerance"),
                       problem);
  }
  const workbench::SimplifyReport result = workbench::SimplifyRecord(data, request);
  if (!result.checkError.empty()) {
    return ReportError(EXIT_JOB_FAILED, name,
                       result.checkPoint + ": " + result.checkError +
                           "\nthe points must pass the point check first; contour repair "
                           "splits long steps and merges points in one time unit");
  }
  if (!result.error.empty()) {
    return ReportError(EXIT_JOB_FAILED, name, result.error);
  }
  report += SimplifyText(result, request.maxPoints.value_or(0));
  return EXIT_DONE;
}

}  // namespace contour::app
