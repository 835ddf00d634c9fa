// The plot command: a report figure of a motion and the replay of its drive code.
#include <CLI/CLI.hpp>

#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/limit_options.h"
#include "app/loaded_module.h"
#include "app/report.h"
#include "app/report_picture.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/setup.h"
#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/plot/motion_figure.h"
#include "workbench/record_points.h"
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
  LimitArguments limits;
};

using workbench::FigureFormat;

// The size of the pieces in which a code file is read, as verify reads it.
constexpr std::size_t kCodePieceBytes = std::size_t{256} << 10;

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
    return ReportError(EXIT_USAGE, OptionWithText("--size", o.size),
                       "give the width and height as WxH, each from " +
                           std::to_string(kMinPictureSide) + " to " +
                           std::to_string(kMaxPictureSide));
  }
  // Drawing over an input would lose it; a folder, a device or a pipe is refused, a link is
  // followed.
  if (const int code =
          RefuseOutput(output, {o.motion, o.code, SetupFile(o.setup), o.module}, "the picture");
      code != EXIT_DONE) {
    return code;
  }
  if (o.motion == "-" && o.code == "-") {
    return ReportError(EXIT_USAGE, "", "the motion and the code cannot both be standard input");
  }
  std::string error;

  workbench::MotionRecord record(o.setup);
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
  // A module named on the command line makes the code, as translate would with it; it takes the
  // text whole and hands its code back whole. Without one, the program's own code lines, which
  // the module is built from, write the code a piece at a time as it is replayed.
  const bool byModule = !given && rule == codegen::SegmentRule::kDefault && !o.module.empty();
  const std::string moduleText = byModule ? text : std::string();
  CString errors;
  if (record.data.ReadParameters(CString(std::move(text)), errors) != 1) {
    std::string message = errors.Str();
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    return ReportError(EXIT_JOB_FAILED, o.motion,
                       message.empty() ? "the parameter text cannot be read" : message);
  }

  // Code held whole (standard input, the module's) is handed over from memory; a code file is
  // read from the file each time it is needed, so that it is never held whole.
  std::string held;
  const std::string codeName = given ? o.code : o.motion;
  workbench::CodeSource source;
  if (byModule) {
    // The module checks the points as it translates them; the program's point check runs only
    // to name the point of a refusal, as translate names it.
    LoadedModule module(ModuleFile(o.module));
    CQX_Motion motion;
    CString input(moduleText);
    CString code;
    if (module.TranslateMotionSequence(&record.setup, &motion, input, code) != 1) {
      int index = 0;
      const std::string check = record.data.CheckPoints(index).Str();
      if (!check.empty()) {
        return ReportError(EXIT_JOB_FAILED, o.motion,
                           "point " + std::to_string(index) + ": " + check);
      }
      return ReportError(EXIT_JOB_FAILED, o.motion, code.View());
    }
    held = std::move(code.Str());
  } else if (given && o.code == "-") {
    error = ReadInput(o.code, held);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, o.code, error);
    }
  }
  if (byModule || (given && o.code == "-")) {
    source = [&held](const std::function<void(std::string_view)>& onPiece) {
      onPiece(held);
      return std::string();
    };
  } else if (given) {
    source = [&o](const std::function<void(std::string_view)>& onPiece) {
      return ReadInputInPieces(o.code, kCodePieceBytes, onPiece,
                               std::numeric_limits<std::size_t>::max());
    };
  }
  // The acceleration pane and the limits take the points as the code reaches them, the replayed
  // reference at each point's time, as verify judges them; the limits are read in the motion's
  // units, as check reads them.
  workbench::MotionPoints units;
  units.type = record.data.m_nType;
  units.referenceUnit = record.data.m_Reference.GetSelectedUnit().Str();
  units.referenceToIU = workbench::SelectedUnitToIU(record.data.m_Reference);
  workbench::FigureLimits limits;
  limits.secondsPerUnit = workbench::SecondsPerUnit(record.setup);
  if (const int status = ReadLimits(o.limits, record.setup, units, limits.limits);
      status != EXIT_DONE) {
    return status;
  }
  const workbench::MotionFigure made =
      workbench::BuildMotionFigure(record.data, BaseName(o.motion), source ? &source : nullptr,
                                   rule, width, height, format, &limits);
  switch (made.fault) {
    case workbench::FigureFault::kNone:
      break;
    case workbench::FigureFault::kCheck:
      // Without code of its own, a motion that fails the point check has nothing to replay.
      return ReportError(EXIT_JOB_FAILED, o.motion, made.error);
    case workbench::FigureFault::kReadCode:
      return ReportError(EXIT_USAGE, codeName, made.error);
    case workbench::FigureFault::kReplay:
      return ReportError(EXIT_JOB_FAILED,
                         codeName + (made.line > 0 ? ":" + std::to_string(made.line) : ""),
                         made.error);
    case workbench::FigureFault::kMode:
      return ReportError(EXIT_JOB_FAILED, codeName, made.error);
  }
  // The record's lists are given up before the drawing, which a child process makes.
  record.data.ResetPoints();
  const workbench::ReportFigure& figure = made.figure;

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
  AddLimitOptions(*plot, o->limits);
  AddArgument(*plot, "MOTION", o->motion, "The motion's parameter text; - for standard input")
      ->required();
  plot->callback([o, &run] { run = [o] { return RunPlot(*o); }; });
}

}  // namespace contour::app
