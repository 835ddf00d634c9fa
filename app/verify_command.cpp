// The verify command: replays drive code as the drive executes it and proves that every point of
// the motion is reached exactly.
#include <CLI/CLI.hpp>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/json_reports.h"
#include "app/module_translation.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/replay.h"
#include "workbench/simplify_record.h"
#include "workbench/verify.h"
#include "workbench/verify_report.h"

namespace contour::app {

namespace {

// The size of the pieces in which a code file is read: small enough to stay in the processor's
// cache while it is replayed.
constexpr std::size_t kCodePieceBytes = std::size_t{256} << 10;

struct VerifyOptions {
  std::string setup = "default";
  std::string module;
  bool json = false;
  std::string csvPath;
  std::string motionPath;
  std::string codePath;
  std::string rule = "default";
  // The text of --tolerance, in the reference's unit of the file, when it is given.
  std::string tolerance;
  CLI::Option* toleranceOption = nullptr;
};

int RunVerify(const VerifyOptions& o) {
  if (o.motionPath == "-" && o.codePath == "-") {
    return ReportError(EXIT_USAGE, "", "the motion and the code cannot both be standard input");
  }
  if (const int code = RefuseOutput(
          o.csvPath, {o.motionPath, o.codePath, SetupFile(o.setup), o.module}, "the breakpoints");
      code != EXIT_DONE) {
    return code;
  }
  const bool within = o.toleranceOption != nullptr && o.toleranceOption->count() > 0;
  double toleranceValue = 0.0;
  if (within) {
    if (const int code = ParseNumberOption("--tolerance", o.tolerance, toleranceValue);
        code != EXIT_DONE) {
      return code;
    }
    if (toleranceValue < 0.0) {
      return ReportError(EXIT_USAGE, OptionWithText("--tolerance", o.tolerance),
                         "the tolerance is negative; give 0 or more");
    }
  }
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  std::string text;
  std::string error = ReadInput(o.motionPath, text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.motionPath, error);
  }
  const bool given = !o.codePath.empty();
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  if (const int code = ParseRule(o.rule, rule); code != EXIT_DONE) {
    return code;
  }
  // Given code is replayed against the points whether or not they pass the point check, so the
  // check runs only for the code made here.
  const workbench::LoadedMotion loaded = TranslateForReplay(
      setup, std::move(text), {.module = o.module, .rule = rule, .translate = !given});
  if (!loaded.readError.empty()) {
    return ReportError(EXIT_JOB_FAILED, o.motionPath, loaded.readError);
  }
  VerifyNames names{o.motionPath, given ? o.codePath
                                        : (o.rule == "default"
                                               ? "the code translate makes"
                                               : "the code translate --rule " + o.rule + " makes")};
  if (!given && !loaded.checkError.empty()) {
    return ReportError(EXIT_JOB_FAILED, o.motionPath,
                       "translate refuses the motion at point " +
                           std::to_string(loaded.checkIndex) + ": " + loaded.checkError);
  }
  const workbench::MotionPoints& m = loaded.points;
  // The tolerance in 16.16 steps, rounded down so that the bound is never looser than asked.
  const std::int64_t tolerance =
      within ? workbench::ToleranceSteps(toleranceValue, m.referenceToIU) : 0;
  // The points are compared as the replay reads the code; the breakpoints are kept only for the
  // breakpoint file.
  const bool keepBreakpoints = !o.csvPath.empty();
  workbench::VerifiedCode verified;
  if (!given) {
    // The code made here is replayed where it lies, not copied.
    verified = workbench::VerifyCode(m, loaded.code, keepBreakpoints, tolerance);
  } else {
    // Given code is replayed as it is read, a piece at a time into the same room, so that code
    // of any size is never held whole and needs no limit; an input that cannot be read is
    // refused with the words of the whole-file reading, before anything is reported.
    const workbench::CodeSource read = [&o](const std::function<void(std::string_view)>& onPiece) {
      return ReadInputInPieces(o.codePath, kCodePieceBytes, onPiece,
                               std::numeric_limits<std::size_t>::max());
    };
    verified = workbench::VerifyCodeInPieces(m, read, keepBreakpoints, error, tolerance);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, names.code, error);
    }
  }
  const workbench::ReplayResult& replayed = verified.replayed;
  if (!replayed.ok()) {
    if (o.json) {
      if (const int code = WriteOutputOrReport(
              "-", VerifyRefusalJson(m.unitTimes.size(), replayed.line, replayed.error));
          code != EXIT_DONE) {
        return code;
      }
    }
    return ReportError(
        EXIT_JOB_FAILED,
        (given ? o.codePath : o.motionPath + " (its code)") + ":" + std::to_string(replayed.line),
        replayed.error);
  }
  const workbench::VerifyReport report =
      workbench::ReportVerification(m, replayed.replay, verified.verification);
  if (const int code =
          WriteOutputOrReport("-", o.json ? VerifyJson(names, report) : VerifyText(names, report));
      code != EXIT_DONE) {
    return code;
  }
  if (!o.csvPath.empty()) {
    if (const int code = WriteOutputOrReport(
            o.csvPath, BreakpointsCsv(workbench::BreakpointRows(m, replayed.replay)));
        code != EXIT_DONE) {
      return code;
    }
  }
  if (!report.ok) {
    return ReportError(EXIT_JOB_FAILED, given ? o.codePath : o.motionPath,
                       std::to_string(report.points - report.reached) + " of " +
                           std::to_string(report.points) + " points missed" +
                           (report.faults.empty() ? "" : ", " + report.faults.front()));
  }
  return EXIT_DONE;
}

}  // namespace

void AddVerifyCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<VerifyOptions>();
  CLI::App* command = AddCommand(
      program, "verify", "Replay drive code as the drive runs it and prove every point is reached",
      "contour verify --csv replayed.csv move.motion move.code",
      "  0 every point is reached exactly (or within --tolerance) and the code is well formed\n"
      "  1 a point is missed, the code is refused, or the motion cannot be translated\n"
      "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  AddModuleOption(*command, o->module);
  command->add_flag("--json", o->json, "Print one JSON object instead of lines of text");
  command
      ->add_option("--csv", o->csvPath,
                   "Also write the replayed breakpoints (time,reference,increment) to this file; "
                   "- for standard output")
      ->type_name("OUT");
  AddRuleOption(*command, o->rule);
  o->toleranceOption =
      command
          ->add_option(
              "--tolerance", o->tolerance,
              "Prove every point within this distance of the replayed reference instead of "
              "on it, in the reference's unit of the file; the last point stays exact")
          ->type_name("EPS");
  AddArgument(*command, "MOTION", o->motionPath,
              "The motion's parameter text; - for standard input")
      ->required();
  AddArgument(*command, "CODE", o->codePath,
              "Drive code to replay; - for standard input (default: the code translate makes for "
              "MOTION)");
  command->callback([o, &run] { run = [o] { return RunVerify(*o); }; });
}

}  // namespace contour::app
