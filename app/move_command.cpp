// The move command: the shortest rest-to-rest move within speed, acceleration and jerk limits, as
// a motion whose points hold every limit on the drive's grid.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/limit_options.h"
#include "app/motion_input.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "framework/excerpt.h"
#include "model/contouring_type.h"
#include "workbench/motion_record.h"
#include "workbench/move.h"

namespace contour::app {

namespace {

// The name the move's reports are made under: it has no input file.
constexpr const char* kMoveName = "move";

struct MoveOptions {
  std::string setup = "default";
  std::string type = "position";
  std::string distance;
  std::string referenceUnit;
  std::string tolerance;
  CLI::Option* toleranceOption = nullptr;
  LimitArguments limits;
  std::string output = "-";
  // Leave the report out: only errors on standard error.
  bool quiet = false;
};

// The option a refusal of the workbench is about.
std::string OptionOf(workbench::MoveInput input) {
  switch (input) {
    case workbench::MoveInput::kType:
      return "--type";
    case workbench::MoveInput::kUnit:
      return "--ref-unit";
    case workbench::MoveInput::kDistance:
      return "--distance";
    case workbench::MoveInput::kTolerance:
      return "--tolerance";
    case workbench::MoveInput::kSpeed:
      return "--max-speed";
    case workbench::MoveInput::kAcceleration:
      return "--max-accel";
    case workbench::MoveInput::kJerk:
      return "--max-jerk";
    case workbench::MoveInput::kNone:
      break;
  }
  return kMoveName;
}

int RunMove(const MoveOptions& o) {
  // An output that would lose the setup, or that no file can take the place of, is refused before
  // any work.
  if (const int code = RefuseOutput(o.output, {SetupFile(o.setup)}, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  workbench::MoveRequest request;
  if (o.type == "position") {
    request.type = CONTOURING_POSITION;
  } else if (o.type == "speed") {
    request.type = CONTOURING_SPEED;
  } else {
    return ReportError(EXIT_USAGE, "--type",
                       "\"" + Excerpt(o.type) + "\" is not a type of move: position or speed");
  }
  // The numbers are read as every command reads its numeric options.
  if (const int code = ParseNumberOption("--distance", o.distance, request.distance);
      code != EXIT_DONE) {
    return code;
  }
  if (o.toleranceOption != nullptr && o.toleranceOption->count() > 0) {
    double tolerance = 0;
    if (const int code = ParseNumberOption("--tolerance", o.tolerance, tolerance);
        code != EXIT_DONE) {
      return code;
    }
    if (tolerance < 0) {
      return ReportError(EXIT_USAGE, OptionWithText("--tolerance", o.tolerance),
                         "the tolerance is negative; give 0 or more");
    }
    request.tolerance = tolerance;
  }
  request.referenceUnit = o.referenceUnit;
  workbench::MotionRecord record(o.setup);
  workbench::MotionPoints units;
  if (const std::string error =
          workbench::MoveUnits(record.setup, request.type, o.referenceUnit, units);
      !error.empty()) {
    return ReportError(EXIT_USAGE, o.referenceUnit.empty() ? "--type" : "--ref-unit", error);
  }
  if (const int code = ReadLimits(o.limits, record.setup, units, request.limits);
      code != EXIT_DONE) {
    return code;
  }
  const workbench::MoveReport report = workbench::MakeMove(record, request);
  if (!report.ok()) {
    return ReportError(report.usage ? EXIT_USAGE : EXIT_JOB_FAILED, OptionOf(report.input),
                       report.error);
  }
  if (const int code = WriteOutputOrReport(o.output, ParameterText(record.data));
      code != EXIT_DONE) {
    return code;
  }
  if (!o.quiet) {
    Report(std::cerr, kMoveName, MoveText(report));
  }
  return EXIT_DONE;
}

}  // namespace

void AddMoveCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<MoveOptions>();
  CLI::App* command = AddCommand(
      program, "move",
      "Write the shortest rest-to-rest move within speed, acceleration and jerk limits",
      "contour move --distance 360 --ref-unit deg --max-speed 3000rpm --max-accel 500rot/s2 "
      "--max-jerk 50000rot/s3 -o turn.motion",
      "  0 written\n"
      "  1 no motion on the grid holds the limits within the tolerance, or the motion could not "
      "be written\n"
      "  2 a usage error, a value that cannot be, or a setup that cannot be read");
  AddSetupOption(*command, o->setup);
  command
      ->add_option("--type", o->type,
                   "position (the default), or speed: a ramp of the speed reference from 0 to "
                   "the distance, --max-speed bounding the reference, --max-accel its slope and "
                   "--max-jerk its change of slope")
      ->type_name("position|speed");
  command
      ->add_option("--distance", o->distance,
                   "Where the move ends at rest, from rest at 0, in the reference's unit: a whole "
                   "count for a position, a whole 2^-16 step for a speed")
      ->type_name("D")
      ->required();
  command
      ->add_option("--ref-unit", o->referenceUnit,
                   "The unit of the distance, the limits without a unit, the tolerance and the "
                   "motion written (default: the variable's default unit)")
      ->type_name("UNIT");
  command
      ->add_option("--max-speed", o->limits.speed,
                   "The speed limit (of a speed move: the reference's), in the reference's unit "
                   "per s or with a unit (3000rpm, 50rot/s)")
      ->type_name("V")
      ->required();
  command
      ->add_option("--max-accel", o->limits.acceleration,
                   "The acceleration limit (of a speed move: the slope's), per s^2 or with a unit "
                   "(500rot/s2)")
      ->type_name("A")
      ->required();
  command
      ->add_option("--max-jerk", o->limits.jerk,
                   "The jerk limit (of a speed move: the change of slope's), per s^3 or with a "
                   "unit (50000rot/s3); without it the jerk is free")
      ->type_name("J");
  o->toleranceOption =
      command
          ->add_option("--tolerance", o->tolerance,
                       "How far the code's reference may stray from the time-optimal profile, in "
                       "the reference's unit (default: 4 counts for a position, 1/64 IU for a "
                       "speed)")
          ->type_name("EPS");
  AddQuietFlag(*command, o->quiet);
  command
      ->add_option("-o,--output", o->output,
                   "Write the motion to this file; - for standard "
                   "output (the default)")
      ->type_name("OUT");
  command->callback([o, &run] { run = [o] { return RunMove(*o); }; });
}

}  // namespace contour::app
