// The plot command: a report figure of a motion and the replay of its drive code.
#include <CLI/CLI.hpp>

#include <stdexcept>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/module_translation.h"
#include "app/report.h"
#include "app/report_picture.h"
#include "framework/atomic_file.h"
#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/plot/figure_builder.h"
#include "workbench/replay.h"
#include "workbench/type_names.h"

namespace contour::app {

namespace {

// What `contour plot` is given on its command line.
struct PlotOptions {
  std::string setup = "default";
  std::string module;
  std::string code;
  std::string output;
  std::string size = "1200x800";
  std::string motion;
  std::string rule = "default";
};

using workbench::FigureFormat;

// Returns the file name without its folders, as the title shows it.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunPlot(const PlotOptions& o) {
  const std::string& output = o.output;
  FigureFormat format = FigureFormat::Png;
  if (!PictureFormat(output, format)) {
    return ReportError(EXIT_USAGE, output, "the picture's name must end in .png, .svg or .pdf");
  }
  int width = 0;
  int height = 0;
  if (!ParsePictureSize(o.size, width, height)) {
    return ReportError(EXIT_USAGE, "--size " + o.size,
                       "give the width and height as WxH, each from " +
                           std::to_string(kMinPictureSide) + " to " +
                           std::to_string(kMaxPictureSide));
  }
  // What is in the picture's place is checked before the work: a folder, a device or a pipe
  // is refused, a link is followed.
  std::string error = CheckReplaceable(output);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, output, error);
  }
  if (o.motion == "-" && o.code == "-") {
    return ReportError(EXIT_USAGE, "", "the motion and the code cannot both be standard input");
  }
  // Drawing over an input would lose it.
  for (const std::string& input : {o.motion, o.code}) {
    if (input.empty()) {
      continue;
    }
    if (const int code = RefuseOutputOntoInput(EXIT_USAGE, input, output, "the picture");
        code != EXIT_DONE) {
      return code;
    }
  }

  CQX_Setup setup = CQX_Setup::Load(o.setup);
  std::string text;
  error = ReadInput(o.motion, text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, o.motion, error);
  }
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  if (const int code = ParseRule(o.rule, rule); code != EXIT_DONE) {
    return code;
  }
  const bool given = !o.code.empty();
  const workbench::LoadedMotion motion = TranslateForReplay(
      setup, std::move(text),
      {.module = o.module, .rule = rule, .translate = !given, .keepValues = true});
  if (!motion.readError.empty()) {
    return ReportError(EXIT_JOB_FAILED, o.motion, motion.readError);
  }

  std::string code = motion.code;
  std::string codeName = o.motion;
  if (given) {
    codeName = o.code;
    error = ReadInput(codeName, code);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, codeName, error);
    }
  } else if (!motion.checkError.empty()) {
    // Without code of its own, a motion that fails the point check has nothing to replay.
    return ReportError(EXIT_JOB_FAILED, o.motion,
                       "point " + std::to_string(motion.checkIndex) + ": " + motion.checkError);
  }

  const workbench::ReplayResult replay = workbench::ReplayCode(code);
  if (!replay.ok()) {
    return ReportError(EXIT_JOB_FAILED,
                       codeName + (replay.line > 0 ? ":" + std::to_string(replay.line) : ""),
                       replay.error);
  }
  const workbench::MotionPoints& points = motion.points;
  error = workbench::ModeMismatch(replay.replay.mode, points.type);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, codeName, error);
  }
  const workbench::ReportFigure figure = workbench::BuildReportFigure(
      workbench::ReplayedFigureSource(points, replay.replay, BaseName(o.motion)), width, height,
      format);

  bool libraryFault = false;
  error = DrawPicture(figure, output, libraryFault);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, libraryFault ? "" : output, error);
  }
  return EXIT_DONE;
}

}  // namespace

void AddPlotCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<PlotOptions>();
  CLI::App* plot = AddCommand(
      program, "plot", "Draw a motion and the replay of its code to a PNG, SVG or PDF picture",
      "contour plot -o triangle.png examples/position-triangle.motion",
      "  0 drawn and written\n"
      "  1 the motion or the code was refused, or the picture could not be drawn or written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*plot, o->setup);
  AddModuleOption(*plot, o->module);
  plot->add_option("--code", o->code,
                   "Replay this file of drive code (- for standard input) instead of the code "
                   "that translate makes")
      ->type_name("CODE");
  plot->add_option("-o,--output", o->output,
                   "The picture to write, whole or not at all: a .png, .svg or .pdf file")
      ->type_name("OUT")
      ->required();
  plot->add_option("--size", o->size,
                   "The picture's width and height, WxH, in pixels (points for SVG and PDF), "
                   "each from 200 to 8000; default 1200x800")
      ->type_name("WxH");
  AddRuleOption(*plot, o->rule);
  AddArgument(*plot, "MOTION", o->motion, "The motion's parameter text; - for standard input")
      ->required();
  plot->callback([o, &run] { run = [o] { return RunPlot(*o); }; });
}

}  // namespace contour::app
