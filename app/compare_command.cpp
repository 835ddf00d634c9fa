// The compare command: a measured trace judged against the exact replay of the motion's code,
// with the lag between them, the largest and the RMS error, and a verdict for a test bench.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/csv_options.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/json_reports.h"
#include "app/module_translation.h"
#include "app/report.h"
#include "app/report_picture.h"
#include "app/text_reports.h"
#include "framework/atomic_file.h"
#include "host/setup.h"
#include "workbench/command_profile.h"
#include "workbench/compare.h"
#include "workbench/fault_text.h"
#include "workbench/plot/compare_figure.h"
#include "workbench/replay.h"
#include "workbench/trace.h"
#include "workbench/type_names.h"

namespace contour::app {

namespace {

// The most refused lines of a trace that are listed; the rest are counted.
constexpr std::size_t kLinesListed = 20;
// The largest lag that may be given, in time units either way.
constexpr std::int64_t kMostGivenLag = 2147483647;

struct CompareOptions {
  std::string setup = "default";
  std::string module;
  std::string rule = "default";
  std::string code;
  std::string lag = "auto";
  // Read from its text, as every numeric option is (ParseNumberOption).
  std::optional<std::string> failAboveText;
  bool json = false;
  std::string output;
  std::string size = "1200x800";
  std::string timeUnit;
  std::string referenceUnit;
  std::string columns = "1,2";
  std::string delimiter = "auto";
  bool decimalComma = false;
  std::string motion;
  std::string trace;
};

// Reads --lag: "auto", or a whole number of time units.
bool ParseLag(const std::string& text, std::optional<std::int64_t>& lag) {
  if (text == "auto") {
    lag.reset();
    return true;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < -kMostGivenLag ||
      value > kMostGivenLag) {
    return false;
  }
  lag = value;
  return true;
}

// Returns the file name without its folders, as the picture's title shows it.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunCompare(const CompareOptions& o) {
  std::optional<std::int64_t> lag;
  if (!ParseLag(o.lag, lag)) {
    return ReportError(EXIT_USAGE, OptionWithText("--lag", o.lag),
                       "not auto or a whole number of time units");
  }
  std::optional<double> failAbove;
  if (o.failAboveText) {
    double value = 0;
    if (const int code = ParseNumberOption("--fail-above", *o.failAboveText, value);
        code != EXIT_DONE) {
      return code;
    }
    if (!(value >= 0 && std::isfinite(value))) {
      return ReportError(EXIT_USAGE, OptionWithText("--fail-above", *o.failAboveText),
                         "not a finite error of 0 or more");
    }
    failAbove = value;
  }
  workbench::TraceOptions traceOptions;
  if (const int code = ParseCsvOptions(o.columns, o.delimiter, o.decimalComma, traceOptions.csv);
      code != EXIT_DONE) {
    return code;
  }
  traceOptions.timeUnit = o.timeUnit;
  traceOptions.referenceUnit = o.referenceUnit;
  workbench::FigureFormat format = workbench::FigureFormat::Png;
  int width = 0;
  int height = 0;
  if (!o.output.empty()) {
    if (!PictureFormat(o.output, format)) {
      return ReportError(EXIT_USAGE, o.output, "the picture's name must end in .png, .svg or .pdf");
    }
    if (!ParsePictureSize(o.size, width, height)) {
      return ReportError(EXIT_USAGE, OptionWithText("--size", o.size),
                         "give the width and height as WxH, each from " +
                             std::to_string(kMinPictureSide) + " to " +
                             std::to_string(kMaxPictureSide));
    }
    // Drawing over an input would lose it; what is in the picture's place is checked before
    // the work, as plot checks it.
    if (const int code = RefuseOutput(
            o.output, {o.motion, o.code, o.trace, SetupFile(o.setup), o.module}, "the picture");
        code != EXIT_DONE) {
      return code;
    }
  }
  int standardInputs = 0;
  for (const std::string& input : {o.motion, o.code, o.trace}) {
    standardInputs += input == "-" ? 1 : 0;
  }
  if (standardInputs > 1) {
    return ReportError(EXIT_USAGE, "", "only one of the inputs can be standard input");
  }

  CQX_Setup setup = CQX_Setup::Load(o.setup);
  std::string text;
  std::string error = ReadInput(o.motion, text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.motion, error);
  }
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  if (const int code = ParseRule(o.rule, rule); code != EXIT_DONE) {
    return code;
  }
  const bool given = !o.code.empty();
  // The points themselves are not compared: the code is, so they are read only for given code.
  const workbench::LoadedMotion motion = TranslateForReplay(
      setup, std::move(text),
      {.module = o.module, .rule = rule, .translate = !given, .loadPoints = given});
  if (!motion.readError.empty()) {
    return ReportError(EXIT_JOB_FAILED, o.motion, motion.readError);
  }
  std::string code = motion.code;
  const std::string codeName = given ? o.code
                               : o.rule == "default"
                                   ? "the code translate makes"
                                   : "the code translate --rule " + o.rule + " makes";
  if (given) {
    error = ReadInput(o.code, code);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, o.code, error);
    }
  } else if (!motion.checkError.empty()) {
    return ReportError(EXIT_JOB_FAILED, o.motion,
                       "translate refuses the motion at point " +
                           std::to_string(motion.checkIndex) + ": " + motion.checkError);
  }
  workbench::ReplayResult replayed = workbench::ReplayCode(code);
  if (!replayed.ok()) {
    return ReportError(
        EXIT_JOB_FAILED,
        (given ? o.code : o.motion + " (its code)") + ":" + std::to_string(replayed.line),
        replayed.error);
  }
  const int mode = workbench::ContouringTypeOfMode(replayed.replay.mode);
  const int type = given || rule != codegen::SegmentRule::kDefault ? motion.points.type : mode;
  error = workbench::ModeMismatch(replayed.replay.mode, type);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, given ? o.code : o.motion, error);
  }

  traceOptions.type = type;
  error = ReadInput(o.trace, text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.trace, error);
  }
  const workbench::TraceReading reading = workbench::ReadTrace(setup, text, traceOptions);
  if (!reading.ok()) {
    const auto where = [&o](std::size_t line) {
      return line == 0 ? o.trace : o.trace + ":" + std::to_string(line);
    };
    for (std::size_t i = 0; i < reading.faults.size() && i < kLinesListed; ++i) {
      ReportError(EXIT_USAGE, where(reading.faults[i].line), reading.faults[i].text);
    }
    if (reading.faults.size() > kLinesListed) {
      ReportError(
          EXIT_USAGE, o.trace,
          Plural(reading.faults.size() - kLinesListed, "more line refused", "more lines refused"));
    }
    return EXIT_USAGE;
  }
  const workbench::Trace& trace = reading.trace;
  const workbench::CommandProfile command(std::move(replayed.replay.breakpoints),
                                          1.0 / trace.referenceToIU);
  const workbench::CompareReport report = workbench::CompareTrace(command, trace, lag);
  if (const int status = WriteOutputOrReport(
          "-", o.json ? CompareJson(report) : CompareText({o.motion, codeName, o.trace}, report));
      status != EXIT_DONE) {
    return status;
  }
  if (!o.output.empty()) {
    const workbench::ReportFigure figure =
        workbench::BuildCompareFigure(BaseName(o.motion), type, BaseName(o.trace), command, trace,
                                      report.shifted.lag, width, height, format);
    bool libraryFault = false;
    error = DrawPicture(figure, o.output, libraryFault);
    if (!error.empty()) {
      return ReportError(EXIT_JOB_FAILED, libraryFault ? "" : o.output, error);
    }
  }
  if (failAbove && report.shifted.max.value > *failAbove) {
    return ReportError(EXIT_JOB_FAILED, o.trace,
                       "the max error " + workbench::Readable(report.shifted.max.value) + " " +
                           trace.referenceUnit + " at " +
                           workbench::Readable(report.shifted.max.time) + " " + trace.timeUnit +
                           " is above " + PlainNumber(*failAbove) + " " + trace.referenceUnit);
  }
  return EXIT_DONE;
}

}  // namespace

void AddCompareCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<CompareOptions>();
  CLI::App* command = AddCommand(
      program, "compare",
      "Judge a measured trace against the exact replay of the motion's code: lag, max and RMS "
      "error",
      "contour compare --fail-above 0.5 --time-unit s --ref-unit deg move.motion run.csv",
      "  0 compared, and the max error is not above --fail-above\n"
      "  1 the max error after the lag is above --fail-above, the motion or the code was "
      "refused, or the picture could not be drawn or written\n"
      "  2 a usage error, a line of the trace that cannot be read, or an input or setup that "
      "cannot be read");
  AddSetupOption(*command, o->setup);
  AddModuleOption(*command, o->module);
  AddRuleOption(*command, o->rule);
  command
      ->add_option("--code", o->code,
                   "Replay this file of drive code (- for standard input) instead of the code "
                   "that translate makes")
      ->type_name("CODE");
  command
      ->add_option("--lag", o->lag,
                   "The lag in whole time units, positive when the trace follows the command, or "
                   "auto: the one of least RMS error in -1000..1000 (default: auto)")
      ->type_name("auto|N");
  command
      ->add_option("--fail-above", o->failAboveText,
                   "Exit 1 when the max error after the lag is above this, in the trace's "
                   "reference unit")
      ->type_name("E");
  command->add_flag("--json", o->json, "Print one JSON object instead of lines of text");
  command
      ->add_option("-o,--output", o->output,
                   "Also draw the command, the shifted trace and the error to this picture, "
                   "whole or not at all: a .png, .svg or .pdf file")
      ->type_name("OUT");
  command
      ->add_option("--size", o->size,
                   "The picture's width and height, WxH, in pixels (points for SVG and PDF), "
                   "each from 200 to 8000; default 1200x800")
      ->type_name("WxH");
  command
      ->add_option("--time-unit", o->timeUnit,
                   "The unit of the trace's times: IU, ms or s (default: the header's, else ms)")
      ->type_name("UNIT");
  command
      ->add_option("--ref-unit", o->referenceUnit,
                   "The unit of the trace's values, one of the motion's variable (default: the "
                   "header's, else the variable's default unit)")
      ->type_name("UNIT");
  command
      ->add_option("--columns", o->columns,
                   "The time and the value column, counted from 1 (default: 1,2)")
      ->type_name("I,J");
  AddCsvFormatOptions(*command, o->delimiter, o->decimalComma);
  AddArgument(*command, "MOTION", o->motion, "The motion's parameter text; - for standard input")
      ->required();
  AddArgument(*command, "TRACE", o->trace,
              "The measured trace, a CSV file of (time, value) rows; - for standard input")
      ->required();
  command->callback([o, &run] { run = [o] { return RunCompare(*o); }; });
}

}  // namespace contour::app
