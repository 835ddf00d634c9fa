// The check command: every fault of a motion's points, not only the first, and every value that
// the conversion to drive units changes.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/json_reports.h"
#include "app/limit_options.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "host/setup.h"
#include "workbench/check.h"
#include "workbench/motion_limits.h"

namespace contour::app {

namespace {

struct CheckOptions {
  std::string setup = "default";
  bool json = false;
  LimitArguments limits;
  bool quiet = false;
  std::string path;
};

int RunCheck(const CheckOptions& o) {
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  std::string input;
  const std::string error = ReadInput(o.path, input);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.path, error);
  }
  workbench::CheckReport report = workbench::CheckMotion(setup, input);
  // The limits are read in the units of the motion, so only once it has been read.
  const bool read =
      report.faults.empty() || report.faults.front().kind != workbench::CheckFaultKind::kRead;
  workbench::MotionLimits limits;
  if (read) {
    if (const int code = ReadLimits(o.limits, setup, report.motion, limits); code != EXIT_DONE) {
      return code;
    }
  }
  workbench::JudgeCheckLimits(report, workbench::SecondsPerUnit(setup), limits);
  if (const int code = WriteOutputOrReport(
          "-", o.json ? CheckJson(o.path, report) : CheckText(o.path, report, o.quiet));
      code != EXIT_DONE) {
    return code;
  }
  if (report.limitFaults &&
      ReportLimitFaults(o.path, report.motion, *report.limitFaults) != EXIT_DONE) {
    return EXIT_JOB_FAILED;
  }
  return report.faults.empty() ? EXIT_DONE : EXIT_JOB_FAILED;
}

}  // namespace

void AddCheckCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* command = AddCommand(
      program, "check", "Report every fault of a motion's points and every value it rounds",
      "contour check --json move.motion",
      "  0 no fault (there may be warnings)\n"
      "  1 faults, reading faults and points over a limit included\n"
      "  2 a usage error, or a file or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  command->add_flag("--json", o->json, "Print one JSON object instead of lines of text");
  AddLimitOptions(*command, o->limits);
  command->add_flag("-q,--quiet", o->quiet,
                    "Print only the faults: no warning and no count of points, faults and "
                    "warnings");
  AddArgument(*command, "FILE", o->path, "The motion's parameter text; - for standard input")
      ->required();
  command->callback([o, &run] { run = [o] { return RunCheck(*o); }; });
}

}  // namespace contour::app
