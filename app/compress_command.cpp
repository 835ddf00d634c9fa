// The compress command: drive code with few SEG lines, placed anywhere on the drive's grid,
// within a tolerance of every point of a motion, or with at most a number of lines.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/json_reports.h"
#include "app/motion_input.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "workbench/compress.h"
#include "workbench/motion_record.h"

namespace contour::app {

namespace {

// The largest count --max-lines takes: more lines than any motion may need.
constexpr long long kMostMaxLines = 1LL << 40;

struct CompressOptions {
  std::string setup = "default";
  // The texts of --tolerance and --max-lines, as given.
  std::string tolerance;
  CLI::Option* toleranceOption = nullptr;
  std::string maxLines;
  CLI::Option* maxLinesOption = nullptr;
  bool json = false;
  // Whether to leave out the report on standard error, leaving only errors.
  bool quiet = false;
  std::string output;
  std::string motion;
};

int RunCompress(const CompressOptions& o) {
  const bool byCount = o.maxLinesOption->count() > 0;
  if (!byCount && o.toleranceOption->count() == 0) {
    return ReportError(EXIT_USAGE, "",
                       "give --tolerance EPS (0 or more) or --max-lines N (1 or more)");
  }
  if (o.json && IsStandardOutput(o.output)) {
    return ReportError(EXIT_USAGE, "",
                       "--json prints the report on standard output; give -o OUT for the code");
  }
  // Writing the code over the motion it comes from, or its setup, would lose them.
  if (const int code = RefuseOutput(o.output, {o.motion, SetupFile(o.setup)}, "the code");
      code != EXIT_DONE) {
    return code;
  }
  workbench::CompressRequest request;
  if (byCount) {
    long long count = 0;
    if (const int code = ParseWholeOption("--max-lines", o.maxLines, 0, kMostMaxLines,
                                          "a whole number of 1 or more", count);
        code != EXIT_DONE) {
      return code;
    }
    request.maxLines = count;
  } else {
    double tolerance = 0.0;
    if (const int code = ParseNumberOption("--tolerance", o.tolerance, tolerance);
        code != EXIT_DONE) {
      return code;
    }
    if (tolerance < 0.0) {
      return ReportError(EXIT_USAGE, OptionWithText("--tolerance", o.tolerance),
                         "the tolerance is negative; give 0 or more");
    }
    request.tolerance = tolerance;
  }
  const std::string problem = workbench::CompressRequestProblem(request);
  if (!problem.empty()) {
    return ReportError(EXIT_USAGE,
                       byCount ? OptionWithText("--max-lines", o.maxLines)
                               : OptionWithText("--tolerance", o.tolerance),
                       problem);
  }
  workbench::MotionRecord record(o.setup);
  if (const int code = ReadMotionRecord(o.motion, record); code != EXIT_DONE) {
    return code;
  }
  std::string code;
  const workbench::CompressReport report = workbench::CompressRecord(record.data, request, code);
  if (!report.ok()) {
    const std::string message =
        report.checkError.empty()
            ? report.error
            : report.checkPoint + ": " + report.checkError +
                  "\nthe points must pass the point check first; contour repair splits long "
                  "steps and merges points in one time unit";
    if (o.json) {
      if (const int written = WriteOutputOrReport("-", CompressRefusalJson(report));
          written != EXIT_DONE) {
        return written;
      }
    }
    return ReportError(EXIT_JOB_FAILED, o.motion, message);
  }
  if (const int written = WriteOutputOrReport(o.output, code); written != EXIT_DONE) {
    return written;
  }
  if (o.json) {
    return WriteOutputOrReport("-", CompressJson(o.motion, report));
  }
  if (!o.quiet) {
    Report(std::cerr, o.motion, CompressText(report, request.maxLines.value_or(0)));
  }
  return EXIT_DONE;
}

}  // namespace

void AddCompressCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<CompressOptions>();
  CLI::App* command = AddCommand(
      program, "compress",
      "Write drive code with the fewest SEG lines within a tolerance of every point",
      "contour compress --tolerance 1 -o move.code move.motion",
      "  0 written\n"
      "  1 the motion was refused, the count cannot be met, or the code could not be written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  o->toleranceOption =
      command
          ->add_option("--tolerance", o->tolerance,
                       "The largest distance allowed between the replayed reference and any "
                       "point's reference at its time, in the reference's unit of the file")
          ->type_name("EPS");
  o->maxLinesOption =
      command
          ->add_option("--max-lines", o->maxLines,
                       "Write at most this many SEG lines, with the smallest tolerance the search "
                       "reaches, to the reference's precision")
          ->type_name("N")
          ->excludes(o->toleranceOption);
  command->add_flag("--json", o->json,
                    "Print the report as one JSON object on standard output (the code then "
                    "needs -o)");
  AddQuietFlag(*command, o->quiet);
  command
      ->add_option("-o,--output", o->output,
                   "Write the code to this file, whole or not at all; - for standard output")
      ->type_name("OUT");
  AddArgument(*command, "MOTION", o->motion, "The motion's parameter text; - for standard input")
      ->required();
  command->callback([o, &run] { run = [o] { return RunCompress(*o); }; });
}

}  // namespace contour::app
