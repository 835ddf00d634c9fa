// The plot command: a report figure of a motion and the replay of its drive code.
#include "app/plot_command.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "app/command_line.h"
#include "app/loaded_module.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "app/rule_translate.h"
#include "framework/atomic_file.h"
#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/plot/figure_builder.h"
#include "workbench/plot/qt/report_renderer.h"
#include "workbench/replay.h"

namespace contour {

namespace {

using contour::workbench::FigureFormat;

// The smallest and largest picture side, in pixels: below it the labels crowd out the panes,
// above it the picture would take hundreds of megabytes to draw.
constexpr int kMinSide = 200;
constexpr int kMaxSide = 8000;

using contour::ReportError;

// Returns whether name ends in suffix, whatever the case of its letters.
bool EndsWith(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) {
    return false;
  }
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// Reads one side of the size: digits only, within the limits.
bool ParseSide(std::string_view text, int& side) {
  if (text.empty() || text.size() > 5) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc() && end == text.data() + text.size() && side >= kMinSide &&
         side <= kMaxSide;
}

// Reads "WxH" into width and height; false when it is not two sides within the limits.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto cross = text.find('x');
  if (cross == std::string::npos) {
    return false;
  }
  const std::string_view all(text);
  return ParseSide(all.substr(0, cross), width) && ParseSide(all.substr(cross + 1), height);
}

// Returns the file name without its folders, as the title shows it.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns the contouring type that a mode line drives, or -1 for none.
int TypeOfMode(contour::workbench::ReplayMode mode) {
  using contour::workbench::ReplayMode;
  switch (mode) {
    case ReplayMode::kPosition:
      return 0;
    case ReplayMode::kSpeed:
      return 1;
    case ReplayMode::kTorque:
      return 2;
    case ReplayMode::kVoltage:
      return 3;
    case ReplayMode::kNone:
      break;
  }
  return -1;
}

const char* TypeName(int type) {
  static const char* const kNames[] = {"Position", "Speed", "Torque", "Voltage"};
  return type >= 0 && type <= 3 ? kNames[type] : "no";
}

// The drawing library, loaded for one figure. Qt leaves handlers behind that run at exit, so
// the library stays mapped after its handle is given up.
class DrawingLibrary {
 public:
  DrawingLibrary() = default;
  ~DrawingLibrary() {
    if (m_pHandle != nullptr) {
      dlclose(m_pHandle);
    }
  }
  DrawingLibrary(const DrawingLibrary&) = delete;
  DrawingLibrary& operator=(const DrawingLibrary&) = delete;

  // Loads the library at path; returns an empty string, or the message to show.
  std::string Open(const std::string& path) {
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_pHandle == nullptr) {
      const char* cause = dlerror();
      return "cannot load the plotting library \"" + path +
             "\": " + (cause != nullptr ? cause : "unknown error");
    }
    dlerror();
    m_Render = reinterpret_cast<RenderReportFigureFn>(dlsym(m_pHandle, kRenderReportFigureName));
    if (m_Render == nullptr) {
      return "the plotting library \"" + path + "\" has no entry point " + kRenderReportFigureName;
    }
    return {};
  }

  // Draws figure into bytes; returns an empty string, or the message to show.
  std::string Render(const contour::workbench::ReportFigure& figure, std::string& bytes) {
    char error[512] = {};
    if (m_Render(&figure, &bytes, error, static_cast<int>(sizeof error)) != 1) {
      return error[0] != '\0' ? std::string(error) : "the figure cannot be drawn";
    }
    return {};
  }

 private:
  void* m_pHandle = nullptr;
  RenderReportFigureFn m_Render = nullptr;
};

// Returns the file name of the drawing library installed beside the module, under its versioned
// name, CONTOUR_PLOT_LIBRARY_FILE, which the build defines.
std::string DrawingLibraryPath() {
  const std::string module = DefaultModulePath();
  return module.substr(0, module.rfind('/') + 1) + CONTOUR_PLOT_LIBRARY_FILE;
}

}  // namespace

CLI::App* AddPlotCommand(CLI::App& app, CommonOptions& options, PlotArguments& arguments) {
  CLI::App* plot = contour::AddCommand(
      app, "plot", "Draw a motion and the replay of its code to a PNG, SVG or PDF picture",
      "contour plot -o triangle.png examples/position-triangle.motion",
      "  0 drawn and written\n"
      "  1 the motion or the code was refused, or the picture could not be drawn or written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  contour::AddCommonOptions(*plot, options);
  // The figure comes from the workbench's own reading and code, not from a loaded module.
  plot->remove_option(plot->get_option("--module"));
  plot->add_option("--code", arguments.m_strCode,
                   "Replay this file of drive code (- for standard input) instead of the code "
                   "that translate makes")
      ->type_name("CODE");
  plot->add_option("-o,--output", arguments.m_strOutput,
                   "The picture to write, whole or not at all: a .png, .svg or .pdf file")
      ->type_name("OUT")
      ->required();
  plot->add_option("--size", arguments.m_strSize,
                   "The picture's width and height, WxH, in pixels (points for SVG and PDF), "
                   "each from 200 to 8000; default 1200x800")
      ->type_name("WxH");
  AddRuleOption(*plot, arguments.m_strRule);
  contour::AddArgument(*plot, "MOTION", arguments.m_strMotion, "The motion's parameter text")
      ->required();
  return plot;
}

int RunPlot(const CommonOptions& options, const PlotArguments& arguments) {
  const std::string& output = arguments.m_strOutput;
  FigureFormat format = FigureFormat::Png;
  if (EndsWith(output, ".png")) {
    format = FigureFormat::Png;
  } else if (EndsWith(output, ".svg")) {
    format = FigureFormat::Svg;
  } else if (EndsWith(output, ".pdf")) {
    format = FigureFormat::Pdf;
  } else {
    return ReportError(EXIT_USAGE, output, "the picture's name must end in .png, .svg or .pdf");
  }
  int width = 0;
  int height = 0;
  if (!ParseSize(arguments.m_strSize, width, height)) {
    return ReportError(EXIT_USAGE, "--size " + arguments.m_strSize,
                       "give the width and height as WxH, each from " + std::to_string(kMinSide) +
                           " to " + std::to_string(kMaxSide));
  }
  // What is in the picture's place is checked before the work: a folder, a device or a pipe
  // is refused, a link is followed.
  std::string error = CheckReplaceable(output);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, output, error);
  }
  const std::string& motionPath = arguments.m_strMotion;
  // Drawing over an input would lose it. The motion is always read from a file, so a motion
  // named "-" is a file of that name, not standard input as the check would take it; only the
  // code can be standard input.
  for (const std::string& input :
       {motionPath == "-" ? std::string() : motionPath, arguments.m_strCode}) {
    if (input.empty()) {
      continue;
    }
    if (const int code = contour::RefuseOutputOntoInput(EXIT_USAGE, input, output, "the picture");
        code != EXIT_DONE) {
      return code;
    }
  }

  CQX_Setup setup = CQX_Setup::Load(options.m_strSetup);
  std::string text;
  error = ReadWholeFile(motionPath, text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, motionPath, error);
  }
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  if (!codegen::ParseSegmentRule(arguments.m_strRule, rule)) {
    return ReportError(EXIT_USAGE, "--rule " + arguments.m_strRule,
                       "the segment rule is default or two-rate");
  }
  const contour::workbench::LoadedMotion motion =
      contour::workbench::LoadMotion(setup, text, true, true, rule);
  if (!motion.readError.empty()) {
    return ReportError(EXIT_JOB_FAILED, motionPath, motion.readError);
  }

  std::string code = motion.code;
  std::string codeName = motionPath;
  if (!arguments.m_strCode.empty()) {
    codeName = arguments.m_strCode;
    error = codeName == "-" ? ReadStandardInput(code) : ReadWholeFile(codeName, code);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, codeName, error);
    }
  } else if (!motion.checkError.empty()) {
    // Without code of its own, a motion that fails the point check has nothing to replay.
    return ReportError(EXIT_JOB_FAILED, motionPath,
                       "point " + std::to_string(motion.checkIndex) + ": " + motion.checkError);
  }

  const contour::workbench::ReplayResult replay = contour::workbench::ReplayCode(code);
  if (!replay.ok()) {
    return ReportError(EXIT_JOB_FAILED,
                       codeName + (replay.line > 0 ? ":" + std::to_string(replay.line) : ""),
                       replay.error);
  }
  const contour::workbench::MotionPoints& points = motion.points;
  const int mode = TypeOfMode(replay.replay.mode);
  if (mode != points.type) {
    return ReportError(EXIT_JOB_FAILED, codeName,
                       std::string("the code drives ") + TypeName(mode) +
                           " contouring, the motion is " + TypeName(points.type));
  }

  contour::workbench::FigureSource source;
  source.m_strFileName = BaseName(motionPath);
  source.m_nType = points.type;
  source.m_strTimeUnit = points.timeUnit;
  source.m_strReferenceUnit = points.referenceUnit;
  source.m_dTimeScale = 1.0 / points.timeToIU;
  source.m_dReferenceScale = 1.0 / points.referenceToIU;
  source.m_PointTimes = points.times;
  source.m_PointReferences = points.references;
  source.m_nTimeOrigin = points.unitTimes.empty() ? 0 : points.unitTimes.front();
  source.m_Breakpoints = replay.replay.breakpoints;
  const contour::workbench::ReportFigure figure =
      contour::workbench::BuildReportFigure(source, width, height, format);

  // The figure is drawn offscreen whatever the environment says: plotting needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  DrawingLibrary library;
  error = library.Open(DrawingLibraryPath());
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, "", error);
  }
  std::string bytes;
  error = library.Render(figure, bytes);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, output, error);
  }
  error = WriteFileAtomically(output, bytes);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, output, error);
  }
  return EXIT_DONE;
}

}  // namespace contour
