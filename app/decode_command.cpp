// The decode command: drive code back to the parameter text of the motion of the fewest points
// that translate turns into it.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/motion_input.h"
#include "app/report.h"
#include "workbench/decode.h"
#include "workbench/motion_record.h"

namespace contour::app {

namespace {

struct DecodeOptions {
  std::string setup = "default";
  std::string rule = "default";
  std::string outputPath;
  std::string codePath;
};

int RunDecode(const DecodeOptions& o) {
  // Writing the motion over the code it comes from would lose the code.
  if (const int code = RefuseOutput(o.outputPath, {o.codePath, SetupFile(o.setup)}, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  if (const int code = ParseRule(o.rule, rule); code != EXIT_DONE) {
    return code;
  }
  workbench::MotionRecord record(o.setup);
  std::string code;
  const std::string error = ReadInput(o.codePath, code);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.codePath, error);
  }
  const workbench::DecodeReport report = workbench::DecodeCode(record, code, rule);
  if (!report.ok()) {
    return ReportError(report.unreadable ? EXIT_USAGE : EXIT_JOB_FAILED,
                       o.codePath + ":" + std::to_string(report.line), report.error);
  }
  if (const int status = WriteOutputOrReport(o.outputPath, ParameterText(record.data));
      status != EXIT_DONE) {
    return status;
  }
  if (report.differentLine != 0) {
    ReportWarning(o.codePath + ":" + std::to_string(report.differentLine),
                  "not written as translate writes the decoded motion's code (\"" +
                      report.translatedLine +
                      "\"); that code drives the same lines from the same start");
  }
  return EXIT_DONE;
}

}  // namespace

void AddDecodeCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<DecodeOptions>();
  CLI::App* command = AddCommand(
      program, "decode",
      "Turn drive code back into the motion of the fewest points that translate makes it from",
      "contour decode -o triangle.motion triangle.code",
      "  0 decoded and written\n"
      "  1 no motion makes the code (the line is named), or the motion could not be written\n"
      "  2 a usage error, a code line that cannot be read, or an input or setup that cannot be "
      "read");
  AddSetupOption(*command, o->setup);
  AddRuleOption(*command, o->rule);
  command
      ->add_option("-o,--output", o->outputPath,
                   "Write the parameter text to this file, whole or not at all; - for standard "
                   "output (default)")
      ->type_name("OUT");
  AddArgument(*command, "CODE", o->codePath, "The drive code; - for standard input")->required();
  command->callback([o, &run] { run = [o] { return RunDecode(*o); }; });
}

}  // namespace contour::app
