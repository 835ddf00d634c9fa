// The import command: a CSV file of a trajectory to the parameter text of a contouring motion.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/csv_options.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/limit_options.h"
#include "app/motion_input.h"
#include "app/record_changes.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "framework/cstring.h"
#include "host/setup.h"
#include "workbench/import.h"
#include "workbench/motion_record.h"
#include "workbench/type_names.h"

namespace contour::app {

namespace {

// The most refused lines that are listed; the rest are counted.
constexpr std::size_t kLinesListed = 20;

struct ImportCommandOptions {
  std::string setup = "default";
  std::string type;
  std::string timeUnit;
  std::string referenceUnit;
  std::string columns = "1,2";
  CLI::Option* columnsOption = nullptr;
  std::string delimiter = "auto";
  bool decimalComma = false;
  bool skipBad = false;
  bool relative = false;
  std::string startPoint = "0";
  std::string execute = "0";
  // What import then does to the motion, as repair and simplify do.
  bool repair = false;
  std::string tolerance;
  CLI::Option* toleranceOption = nullptr;
  std::string rule = "default";
  bool free = false;
  // With --free, the limits that the points placed hold.
  LimitArguments limits;
  std::string outputPath;
  std::string inputPath;
  bool quiet = false;
};

int RunImport(const ImportCommandOptions& o) {
  if (const int code = RefuseOutput(o.outputPath, {o.inputPath, SetupFile(o.setup)}, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  workbench::ImportOptions options;
  if (!workbench::ContouringTypeFromKey(o.type, options.type)) {
    return ReportError(EXIT_USAGE, OptionWithText("--type", o.type),
                       "not one of position, speed, torque, voltage");
  }
  if (const int code = ParseCsvOptions(o.columns, o.delimiter, o.decimalComma, options.csv);
      code != EXIT_DONE) {
    return code;
  }
  options.columnsGiven = o.columnsOption != nullptr && o.columnsOption->count() > 0;
  options.timeUnit = o.timeUnit;
  options.referenceUnit = o.referenceUnit;
  options.skipBad = o.skipBad;
  options.relative = o.relative;
  long long startPoint = 0;
  long long execute = 0;
  if (const int code = ParseWholeOption("--start-point", o.startPoint, 0, 1, "0 or 1", startPoint);
      code != EXIT_DONE) {
    return code;
  }
  if (const int code = ParseWholeOption("--execute", o.execute, 0, 1, "0 or 1", execute);
      code != EXIT_DONE) {
    return code;
  }
  options.startPoint = static_cast<int>(startPoint);
  options.execute = static_cast<int>(execute);
  // The simplification's numbers and rule are read before any work, as simplify reads them; a
  // rule that names none is refused also where no simplification would use it.
  const bool simplify = o.toleranceOption != nullptr && o.toleranceOption->count() > 0;
  SimplifyArguments arguments;
  arguments.rule = o.rule;
  arguments.free = o.free;
  arguments.limits = o.limits;
  if (!simplify && arguments.LimitsGiven()) {
    // The limits' numbers are read as simplify reads them, so that one that cannot be read is
    // named first.
    arguments.toleranceText = "0";
    if (const int code = ReadSimplifyArguments(arguments); code != EXIT_DONE) {
      return code;
    }
    return ReportError(EXIT_USAGE, "--free",
                       "the limits are held by points placed freely within a tolerance: give "
                       "--free and --tolerance EPS");
  }
  if (simplify) {
    arguments.toleranceText = o.tolerance;
    if (const int code = ReadSimplifyArguments(arguments); code != EXIT_DONE) {
      return code;
    }
  } else if (const int code = ParseRule(o.rule, arguments.segmentRule); code != EXIT_DONE) {
    return code;
  }

  CQX_Setup setup = CQX_Setup::Load(o.setup);
  const std::string name = o.inputPath;
  std::string text;
  std::string error = ReadInput(o.inputPath, text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, name, error);
  }
  const workbench::ImportResult result = workbench::ImportCsv(setup, text, options);
  auto where = [&name](std::size_t line) {
    return line == 0 ? name : name + ":" + std::to_string(line);
  };
  for (const workbench::ImportMessage& warning : result.warnings) {
    if (!o.quiet) {
      ReportWarning(where(warning.line), warning.text);
    }
  }
  if (!result.ok()) {
    for (std::size_t i = 0; i < result.faults.size() && i < kLinesListed; ++i) {
      ReportError(EXIT_JOB_FAILED, where(result.faults[i].line), result.faults[i].text);
    }
    if (result.faults.size() > kLinesListed) {
      ReportError(
          EXIT_JOB_FAILED, name,
          Plural(result.faults.size() - kLinesListed, "more line refused", "more lines refused"));
    }
    return ReportError(EXIT_JOB_FAILED, name, "nothing written");
  }
  // The repair and the simplification work on the motion as the module reads it back.
  // The text is written as the import made it, unless a repair or a simplification makes another.
  std::string changed;
  const std::string* parameters = &result.parameters;
  std::string report;
  if (o.repair || simplify) {
    workbench::MotionRecord record(o.setup);
    CString errors;
    if (record.data.ReadParameters(CString(result.parameters), errors) != 1) {
      return ReportError(EXIT_JOB_FAILED, name, errors.View());
    }
    if (o.repair) {
      if (const int code = RepairChange(name, record.data, report); code != EXIT_DONE) {
        return code;
      }
    }
    if (simplify) {
      if (const int code = SimplifyChange(name, record.data, arguments, report);
          code != EXIT_DONE) {
        return code;
      }
    }
    changed = ParameterText(record.data);
    parameters = &changed;
  }
  if (const int code = WriteOutputOrReport(o.outputPath, *parameters); code != EXIT_DONE) {
    return code;
  }
  if (o.quiet) {
    return EXIT_DONE;
  }
  Report(std::cerr, name, ImportSummary(result));
  if (!report.empty()) {
    Report(std::cerr, name, report);
  }
  return EXIT_DONE;
}

}  // namespace

void AddImportCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<ImportCommandOptions>();
  CLI::App* command = AddCommand(
      program, "import", "Turn a CSV file of a trajectory into the parameter text of a motion",
      "contour import --type position --time-unit s --ref-unit deg -o move.motion move.csv",
      "  0 written\n"
      "  1 lines of the file were refused, the repair or the simplification was refused (no points "
      "found hold the limits, say), or the text could not be written; nothing written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  command->add_option("--type", o->type, "The contouring type: position, speed, torque or voltage")
      ->type_name("TYPE")
      ->required();
  command
      ->add_option("--time-unit", o->timeUnit,
                   "The unit of the file's times: IU, ms or s (default: the header's, such as "
                   "\"time [s]\", else ms)")
      ->type_name("UNIT");
  command
      ->add_option("--ref-unit", o->referenceUnit,
                   "The unit of the file's references: IU, rot, deg or rad for position; IU, "
                   "rpm, rot/s or rad/s for speed; IU or A for torque; IU or V for voltage "
                   "(default: the header's, else the variable's default unit)")
      ->type_name("UNIT");
  o->columnsOption = command
                         ->add_option("--columns", o->columns,
                                      "The time and the reference column, counted from 1 "
                                      "(default: 1,2, after a row index that pandas writes)")
                         ->type_name("I,J");
  AddCsvFormatOptions(*command, o->delimiter, o->decimalComma);
  command->add_flag("--skip-bad", o->skipBad,
                    "Leave bad lines out with a warning instead of refusing the file");
  command->add_flag("--relative", o->relative,
                    "Start the motion from the first sample: subtract its time, and its "
                    "reference for position and speed");
  command
      ->add_option("--start-point", o->startPoint,
                   "StartPoint: 0 from the actual reference, 1 from the first point (default: 0)")
      ->type_name("0|1");
  command
      ->add_option("--execute", o->execute,
                   "Execute: 0 at once, 1 on the motion's event (default: 0)")
      ->type_name("0|1");
  command->add_flag("--repair", o->repair,
                    "Then split steps longer than 65535 units on their straight line, as repair "
                    "does");
  o->toleranceOption =
      command
          ->add_option("--tolerance", o->tolerance,
                       "Then keep the fewest points within this tolerance of every sample, as "
                       "simplify does, in the reference's unit")
          ->type_name("EPS");
  AddRuleOption(*command, o->rule);
  AddQuietFlag(*command, o->quiet);
  command
      ->add_flag("--free", o->free,
                 "With --tolerance, place the points anywhere on the grid, as simplify --free "
                 "does")
      ->needs(o->toleranceOption);
  AddLimitOptions(*command, o->limits, true);
  command
      ->add_option("-o,--output", o->outputPath,
                   "Write the parameter text to this file, whole or not at all (default: "
                   "standard output)")
      ->type_name("OUT");
  AddArgument(*command, "CSV", o->inputPath, "The CSV file; - for standard input")->required();
  command->callback([o, &run] { run = [o] { return RunImport(*o); }; });
}

}  // namespace contour::app
