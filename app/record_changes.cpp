// The changes of simplify and repair to a record, reported as their commands report them.
#include "app/record_changes.h"

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "workbench/record_repair.h"
#include "workbench/simplify_record.h"

namespace contour::app {

namespace {

// The largest count --max-points takes: more points than any list may hold.
constexpr long long kMostMaxPoints = 1LL << 40;

}  // namespace

int RepairChange(const std::string& name, CInternalData& data, std::string& report) {
  const workbench::RecordRepair repair = workbench::RepairRecord(data);
  if (!repair.ok()) {
    return ReportError(EXIT_JOB_FAILED, name, repair.faults + "\nnothing written");
  }
  report += repair.report;
  return EXIT_DONE;
}

int ReadSimplifyArguments(SimplifyArguments& arguments) {
  if (const int code = ParseRule(arguments.rule, arguments.segmentRule); code != EXIT_DONE) {
    return code;
  }
  if (arguments.toleranceText.has_value() == arguments.maxPointsText.has_value()) {
    return ReportError(EXIT_USAGE, "",
                       "give --tolerance EPS (0 or more) or --max-points N (2 or more)");
  }
  if (arguments.maxPointsText) {
    // A count below 2 is refused by the request's own rule, in its own words.
    if (const int code =
            ParseWholeOption("--max-points", *arguments.maxPointsText, 0, kMostMaxPoints,
                             "a whole number of 2 or more", arguments.maxPoints);
        code != EXIT_DONE) {
      return code;
    }
    if (arguments.maxPoints < 2) {
      workbench::SimplifyRequest request;
      request.maxPoints = 0;
      return ReportError(EXIT_USAGE, OptionWithText("--max-points", *arguments.maxPointsText),
                         workbench::SimplifyRequestProblem(request));
    }
    return EXIT_DONE;
  }
  if (const int code =
          ParseNumberOption("--tolerance", *arguments.toleranceText, arguments.tolerance);
      code != EXIT_DONE) {
    return code;
  }
  if (arguments.tolerance < 0.0) {
    return ReportError(EXIT_USAGE, OptionWithText("--tolerance", *arguments.toleranceText),
                       "the tolerance is negative; give 0 or more");
  }
  return EXIT_DONE;
}

int SimplifyChange(const std::string& name, CInternalData& data, const SimplifyArguments& arguments,
                   std::string& report) {
  workbench::SimplifyRequest request;
  request.rule = arguments.segmentRule;
  request.free = arguments.free;
  if (arguments.maxPoints != 0) {
    request.maxPoints = static_cast<std::size_t>(arguments.maxPoints);
  } else {
    request.tolerance = arguments.tolerance;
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
