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
#include "app/report.h"
#include "app/text_reports.h"
#include "host/setup.h"
#include "workbench/check.h"

namespace contour::app {

namespace {

struct CheckOptions {
  std::string setup = "default";
  bool json = false;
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
  const workbench::CheckReport report = workbench::CheckMotion(setup, input);
  if (const int code = WriteOutputOrReport(
          "-", o.json ? CheckJson(o.path, report) : CheckText(o.path, report, o.quiet));
      code != EXIT_DONE) {
    return code;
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
      "  1 faults, reading faults included\n"
      "  2 a usage error, or a file or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  command->add_flag("--json", o->json, "Print one JSON object instead of lines of text");
  command->add_flag("-q,--quiet", o->quiet,
                    "Print only the faults: no warning and no count of points, faults and "
                    "warnings");
  AddArgument(*command, "FILE", o->path, "The motion's parameter text; - for standard input")
      ->required();
  command->callback([o, &run] { run = [o] { return RunCheck(*o); }; });
}

}  // namespace contour::app
