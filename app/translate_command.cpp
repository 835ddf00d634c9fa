// The translate command: a motion to drive code, by the module or by a chosen segment rule.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/loaded_module.h"
#include "app/motion_input.h"
#include "app/report.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/parameter_text.h"
#include "host/setup.h"
#include "workbench/check.h"
#include "workbench/fault_text.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/record_code.h"

namespace contour::app {

namespace {

struct TranslateOptions {
  std::string setup = "default";
  std::string module;
  std::string outputPath;
  std::string inputPath;
  std::string rule = "default";
};

// Translates with the segment rule chosen, through the module's own reading, point check and
// code lines, linked into the program.
int RunTranslateByRule(const TranslateOptions& o, codegen::SegmentRule rule) {
  workbench::MotionRecord record(o.setup);
  if (const int code = ReadMotionRecord(o.inputPath, record); code != EXIT_DONE) {
    return code;
  }
  int index = 0;
  std::string code;
  const std::string message = workbench::TranslateRecord(record.data, rule, index, code);
  if (!message.empty()) {
    // After the module's message, the point at fault as check names it; the record is given up.
    const workbench::CheckReport report = workbench::CheckLoaded(
        workbench::LoadRecord(record.data, {.translate = false, .keepValues = true}));
    return ReportError(EXIT_JOB_FAILED, o.inputPath,
                       message + "\n" + workbench::FirstPointFault(report));
  }
  return WriteOutputOrReport(o.outputPath, code);
}

int RunTranslate(const TranslateOptions& o) {
  // Writing the code over the motion it comes from would lose the points.
  if (const int code =
          RefuseOutput(o.outputPath, {o.inputPath, SetupFile(o.setup), o.module}, "the code");
      code != EXIT_DONE) {
    return code;
  }
  if (o.rule != "default") {
    codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
    if (const int code = ParseRule(o.rule, rule); code != EXIT_DONE) {
      return code;
    }
    return RunTranslateByRule(o, rule);
  }
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  std::string text;
  std::string error = ReadInput(o.inputPath, text);
  if (error.empty()) {
    error = LineEndProblem(text);
  }
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.inputPath, error);
  }
  LoadedModule module(ModuleFile(o.module));
  // The module translates for any setup, as the drive host would let it; a setup that does not
  // offer contouring is worth a word, since the drive will not run the code as a motion of it.
  if (module.IsEnabled(&setup) == 0) {
    ReportWarning(o.inputPath,
                  "the setup does not offer contouring; the drive will not offer this motion kind");
  }
  CQX_Motion motion;
  CString parameters(std::move(text));
  CString code;
  if (module.TranslateMotionSequence(&setup, &motion, parameters, code) != 1) {
    // The module's message is its host's; the host program adds which rule and which point.
    return ReportError(EXIT_JOB_FAILED, o.inputPath,
                       workbench::ExplainRefusal(setup, parameters, code.View()));
  }
  return WriteOutputOrReport(o.outputPath, code.Str());
}

}  // namespace

void AddTranslateCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<TranslateOptions>();
  CLI::App* command =
      AddCommand(program, "translate", "Translate a motion into drive code",
                 "contour translate -o triangle.code examples/position-triangle.motion",
                 "  0 translated\n"
                 "  1 the motion was refused, or the code could not be written\n"
                 "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  AddModuleOption(*command, o->module);
  command
      ->add_option("-o,--output", o->outputPath,
                   "Write the code to this file, whole or not at all; - for standard output")
      ->type_name("OUT");
  AddArgument(*command, "FILE", o->inputPath, "The motion's parameter text; - for standard input")
      ->required();
  AddRuleOption(*command, o->rule);
  command->callback([o, &run] { run = [o] { return RunTranslate(*o); }; });
}

}  // namespace contour::app
