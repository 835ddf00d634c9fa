// The Python module's Motion and the tools that work on it, each one call into the workbench
// with the interpreter's lock released.
#include "python/motion.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "framework/atomic_file.h"
#include "host/setup.h"
#include "python/arguments.h"
#include "workbench/decode.h"
#include "workbench/fault_text.h"
#include "workbench/motion_points.h"
#include "workbench/move.h"
#include "workbench/plot/drawing_library.h"
#include "workbench/plot/figure_builder.h"
#include "workbench/record_code.h"
#include "workbench/record_points.h"
#include "workbench/record_repair.h"
#include "workbench/replay.h"
#include "workbench/simplify_record.h"
#include "workbench/type_names.h"

namespace contour::python {

namespace {

// Returns the parameter text of a record.
std::string TextOf(workbench::MotionRecord& record) {
  CString text;
  record.data.WriteParameters(text);
  return std::move(text.Str());
}

// Returns the file of the drawing library: the first of the folders that the build names,
// relative to this extension's own folder, that holds it; else the first, for the message.
std::string DrawingLibraryPath() {
  Dl_info info{};
  std::string folder = ".";
  if (dladdr(reinterpret_cast<void*>(&DrawingLibraryPath), &info) != 0 &&
      info.dli_fname != nullptr) {
    const std::string self = info.dli_fname;
    folder = self.substr(0, self.rfind('/') == std::string::npos ? 0 : self.rfind('/'));
  }
  const std::string folders = CONTOUR_PYTHON_LIBRARY_FOLDERS;
  std::string first;
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string path =
        folder + "/" + folders.substr(start, end - start) + "/" + CONTOUR_PLOT_LIBRARY_FILE;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
      return path;
    }
    if (first.empty()) {
      first = path;
    }
    start = end + 1;
  }
  return first;
}

// What a picture's making ran into, raised once the interpreter's lock is held again.
struct PictureFailure {
  std::string motionError;
  std::size_t point = 0;
  std::string valueError;
  std::string runtimeError;
};

}  // namespace

Motion::Motion(std::unique_ptr<workbench::MotionRecord> record) : m_pRecord(std::move(record)) {}

Motion Motion::FromArrays(const py::object& type, const py::object& times, const py::object& refs,
                          const std::optional<std::string>& timeUnit,
                          const std::optional<std::string>& refUnit, const py::object& setup,
                          int startPoint, int execute, const std::optional<py::dict>& event) {
  workbench::PointArrays points;
  points.type = ParseType(type);
  const Array timeArray = OneDimensional(times, "times");
  const Array refArray = OneDimensional(refs, "refs");
  points.times = timeArray.data();
  points.timeCount = static_cast<std::size_t>(timeArray.shape(0));
  points.references = refArray.data();
  points.referenceCount = static_cast<std::size_t>(refArray.shape(0));
  points.timeUnit = timeUnit.value_or("");
  points.referenceUnit = refUnit.value_or("");
  points.startPoint = startPoint;
  points.execute = execute;
  auto record = NewRecord(SetupArgument(setup));
  std::string error;
  {
    // The arrays stay alive, held above, while their values are copied.
    const py::gil_scoped_release release;
    error = workbench::FillFromArrays(*record, points);
  }
  if (!error.empty()) {
    throw py::value_error(error);
  }
  ApplyEvent(*record, event);
  return Motion(std::move(record));
}

Motion Motion::FromText(std::string text, const py::object& setup) {
  auto record = NewRecord(SetupArgument(setup));
  std::string error;
  {
    const py::gil_scoped_release release;
    error = workbench::FillFromText(*record, std::move(text));
  }
  if (!error.empty()) {
    throw py::value_error(error);
  }
  return Motion(std::move(record));
}

Motion Motion::Read(const py::object& path, const py::object& setup) {
  return FromText(ReadFile(PathArgument(path, "path")), setup);
}

Motion Motion::FromCsv(const py::object& path, const py::object& type,
                       const std::optional<std::string>& timeUnit,
                       const std::optional<std::string>& refUnit,
                       const std::optional<std::pair<long long, long long>>& columns,
                       const std::string& delimiter, bool decimalComma, bool skipBad, bool relative,
                       int startPoint, int execute, const py::object& setup,
                       const std::optional<py::dict>& event) {
  const std::string file = PathArgument(path, "path");
  const workbench::ImportOptions options =
      CsvImportOptions(type, timeUnit, refUnit, columns, delimiter, decimalComma, skipBad, relative,
                       startPoint, execute);
  auto record = NewRecord(SetupArgument(setup));
  const std::string text = ReadFile(file);
  workbench::ImportResult result;
  std::string refused;
  {
    const py::gil_scoped_release release;
    result = workbench::ImportCsv(record->setup, text, options);
    if (result.ok()) {
      refused = workbench::FillFromText(*record, result.parameters);
    }
  }
  if (!result.ok()) {
    // The refusals as the command line lists them, each with the file's name and its line.
    std::string message;
    for (const workbench::ImportMessage& fault : result.faults) {
      message += message.empty() ? "" : "\n";
      message += fault.line == 0 ? file : file + ":" + std::to_string(fault.line);
      message += ": " + fault.text;
    }
    throw py::value_error(message);
  }
  if (!refused.empty()) {
    throw py::value_error(refused);
  }
  ApplyEvent(*record, event);
  return Motion(std::move(record));
}

Motion Motion::FromState(const MotionState& state) {
  std::unique_ptr<workbench::MotionRecord> record;
  if (state.setupJson.empty()) {
    record = NewRecord(state.setupName);
  } else {
    try {
      record = std::make_unique<workbench::MotionRecord>(
          state.setupName, CQX_Setup::FromJson(state.setupJson, state.setupName));
    } catch (const CSetupError& error) {
      throw py::value_error(error.what());
    }
  }
  std::string error;
  {
    const py::gil_scoped_release release;
    error = workbench::FillFromText(*record, state.text);
  }
  if (!error.empty()) {
    throw py::value_error(error);
  }
  return Motion(std::move(record));
}

Motion Motion::Decode(const std::string& code, const std::string& rule, const py::object& setup) {
  const codegen::SegmentRule chosen = ParseRule(rule);
  auto record = NewRecord(SetupArgument(setup));
  workbench::DecodeReport report;
  {
    const py::gil_scoped_release release;
    report = workbench::DecodeCode(*record, code, chosen);
  }
  if (!report.ok()) {
    throw py::value_error("line " + std::to_string(report.line) + ": " + report.error);
  }
  return Motion(std::move(record));
}

Motion Motion::Move(double distance, const LimitArguments& limits, const py::object& type,
                    const std::optional<std::string>& refUnit,
                    const std::optional<double>& tolerance, const std::string& setup) {
  workbench::MoveRequest request;
  request.type = ParseType(type);
  request.distance = distance;
  request.referenceUnit = refUnit.value_or("");
  request.tolerance = tolerance;
  auto record = NewRecord(setup);
  workbench::MotionPoints units;
  if (const std::string error =
          workbench::MoveUnits(record->setup, request.type, request.referenceUnit, units);
      !error.empty()) {
    throw py::value_error((refUnit ? "ref_unit: " : "type: ") + error);
  }
  request.limits = ParseLimits(limits, record->setup, units);
  workbench::MoveReport report;
  {
    const py::gil_scoped_release release;
    report = workbench::MakeMove(*record, request);
  }
  if (!report.ok()) {
    throw py::value_error(MoveInputName(report.input) + report.error);
  }
  return Motion(std::move(record));
}

Motion Motion::Simplify(const std::optional<double>& tolerance,
                        const std::optional<long long>& maxPoints, const std::string& rule,
                        bool free, const LimitArguments& limits) const {
  workbench::SimplifyRequest request;
  request.rule = ParseRule(rule);
  request.free = free;
  // The limits are read in the record's units, as Motion.check reads them.
  workbench::MotionPoints units;
  units.type = m_pRecord->data.m_nType;
  units.referenceUnit = m_pRecord->data.m_Reference.GetSelectedUnit().Str();
  units.referenceToIU = workbench::SelectedUnitToIU(m_pRecord->data.m_Reference);
  request.limits = ParseLimits(limits, *m_pRecord->data.m_pSetup, units);
  if (tolerance.has_value() == maxPoints.has_value()) {
    throw py::value_error("give tolerance (0 or more) or max_points (2 or more)");
  }
  if (maxPoints) {
    request.maxPoints = *maxPoints < 2 ? 0 : static_cast<std::size_t>(*maxPoints);
  }
  request.tolerance = tolerance;
  const std::string problem = workbench::SimplifyRequestProblem(request);
  if (!problem.empty()) {
    throw py::value_error(problem);
  }
  if (tolerance && *tolerance < 0.0) {
    throw py::value_error("the tolerance is not 0 or more");
  }
  std::unique_ptr<workbench::MotionRecord> kept;
  workbench::SimplifyReport report;
  {
    const py::gil_scoped_release release;
    kept = workbench::CopyRecord(*m_pRecord);
    report = workbench::SimplifyRecord(kept->data, request);
  }
  if (!report.checkError.empty()) {
    RaiseMotionError(report.checkError, report.checkIndex);
  }
  if (!report.error.empty()) {
    throw py::value_error(report.error);
  }
  return Motion(std::move(kept));
}

std::pair<std::string, workbench::CompressReport> Motion::Compress(
    const std::optional<double>& tolerance, const std::optional<long long>& maxLines) const {
  if (tolerance.has_value() == maxLines.has_value()) {
    throw py::value_error("give tolerance (0 or more) or max_lines (1 or more)");
  }
  workbench::CompressRequest request;
  request.tolerance = tolerance;
  if (maxLines) {
    request.maxLines = *maxLines;
  }
  const std::string problem = workbench::CompressRequestProblem(request);
  if (!problem.empty()) {
    throw py::value_error(problem);
  }
  if (tolerance && *tolerance < 0.0) {
    throw py::value_error("the tolerance is not 0 or more");
  }
  std::string code;
  workbench::CompressReport report;
  {
    const py::gil_scoped_release release;
    report = workbench::CompressRecord(m_pRecord->data, request, code);
  }
  if (!report.checkError.empty()) {
    RaiseMotionError(report.checkError, report.checkIndex);
  }
  if (!report.error.empty()) {
    throw py::value_error(report.error);
  }
  return {std::move(code), std::move(report)};
}

Motion Motion::Repair() const {
  std::unique_ptr<workbench::MotionRecord> repaired;
  workbench::RecordRepair repair;
  {
    const py::gil_scoped_release release;
    repaired = workbench::CopyRecord(*m_pRecord);
    repair = workbench::RepairRecord(repaired->data);
  }
  if (!repair.ok()) {
    RaiseMotionError(repair.faults, repair.point);
  }
  return Motion(std::move(repaired));
}

Motion Motion::Copy() const {
  const py::gil_scoped_release release;
  return Motion(workbench::CopyRecord(*m_pRecord));
}

std::string Motion::Text() const {
  const py::gil_scoped_release release;
  return TextOf(*m_pRecord);
}

void Motion::Write(const py::object& path) const {
  const std::string file = PathArgument(path, "path");
  std::string error;
  {
    const py::gil_scoped_release release;
    error = WriteFileAtomically(file, TextOf(*m_pRecord));
  }
  if (!error.empty()) {
    throw py::value_error(error);
  }
}

std::string Motion::Translate(const std::string& rule) const {
  const codegen::SegmentRule chosen = ParseRule(rule);
  int index = 0;
  std::string message;
  std::string code;
  {
    const py::gil_scoped_release release;
    message = workbench::TranslateRecord(m_pRecord->data, chosen, index, code);
    if (!message.empty()) {
      // After the module's message, the point at fault as contour check names it, as contour
      // translate writes it.
      message += "\n" + workbench::FirstPointFault(workbench::CheckLoaded(Load(true)));
    }
  }
  if (!message.empty()) {
    RaiseMotionError(message, static_cast<std::size_t>(index));
  }
  return code;
}

workbench::CheckReport Motion::Check(const LimitArguments& limits) const {
  workbench::CheckReport report;
  {
    const py::gil_scoped_release release;
    report = workbench::CheckLoaded(Load(true));
  }
  const CQX_Setup& setup = *m_pRecord->data.m_pSetup;
  const workbench::MotionLimits parsed = ParseLimits(limits, setup, report.motion);
  const py::gil_scoped_release release;
  workbench::JudgeCheckLimits(report, workbench::SecondsPerUnit(setup), parsed);
  return report;
}

MotionState Motion::State() const {
  const py::gil_scoped_release release;
  MotionState state;
  state.setupName = m_pRecord->setupName;
  if (CQX_Setup::NamesFile(state.setupName)) {
    state.setupJson = m_pRecord->setup.ToJson();
  }
  state.text = TextOf(*m_pRecord);
  return state;
}

bool Motion::Equals(const Motion& other) const {
  if (m_pRecord == other.m_pRecord) {
    return true;
  }
  const py::gil_scoped_release release;
  return m_pRecord->setupName == other.m_pRecord->setupName &&
         m_pRecord->setup.ToJson() == other.m_pRecord->setup.ToJson() &&
         TextOf(*m_pRecord) == TextOf(*other.m_pRecord);
}

std::string Motion::Picture(const std::optional<std::string>& code, const std::string& rule,
                            workbench::FigureFormat format, int width, int height,
                            const std::string& title) const {
  const codegen::SegmentRule chosen = ParseRule(rule);
  if (width < workbench::kMinFigureSide || width > workbench::kMaxFigureSide ||
      height < workbench::kMinFigureSide || height > workbench::kMaxFigureSide) {
    throw py::value_error("size (" + std::to_string(width) + ", " + std::to_string(height) +
                          ") is not a width and height each from " +
                          std::to_string(workbench::kMinFigureSide) + " to " +
                          std::to_string(workbench::kMaxFigureSide));
  }
  PictureFailure failure;
  std::string bytes;
  {
    const py::gil_scoped_release release;
    std::string text;
    if (code) {
      text = *code;
    } else {
      int index = 0;
      failure.motionError = workbench::TranslateRecord(m_pRecord->data, chosen, index, text);
      failure.point = static_cast<std::size_t>(index);
      if (!failure.motionError.empty()) {
        failure.motionError +=
            "\n" + workbench::FirstPointFault(workbench::CheckLoaded(Load(true)));
      }
    }
    if (failure.motionError.empty()) {
      const workbench::LoadedMotion loaded = Load(true);
      const workbench::ReplayResult replayed = workbench::ReplayCode(text);
      if (!replayed.ok()) {
        failure.valueError = "line " + std::to_string(replayed.line) + ": " + replayed.error;
      } else {
        failure.valueError = workbench::ModeMismatch(replayed.replay.mode, loaded.points.type);
      }
      if (failure.valueError.empty()) {
        const workbench::ReportFigure figure = workbench::BuildReportFigure(
            workbench::ReplayedFigureSource(loaded.points, replayed.replay, title), width, height,
            format);
        workbench::DrawingLibrary library;
        failure.runtimeError = library.Open(DrawingLibraryPath());
        if (failure.runtimeError.empty()) {
          failure.runtimeError = library.Render(figure, bytes);
        }
      }
    }
  }
  if (!failure.motionError.empty()) {
    RaiseMotionError(failure.motionError, failure.point);
  }
  if (!failure.valueError.empty()) {
    throw py::value_error(failure.valueError);
  }
  if (!failure.runtimeError.empty()) {
    throw std::runtime_error(failure.runtimeError);
  }
  return bytes;
}

py::object Motion::Plot(const py::object& path, const std::optional<std::string>& code,
                        const std::string& rule, const std::optional<std::string>& format,
                        std::pair<int, int> size, const std::string& title) const {
  const std::string file = path.is_none() ? std::string() : PathArgument(path, "path");
  const workbench::FigureFormat chosen = PictureFormat(format, file);
  const std::string bytes = Picture(code, rule, chosen, size.first, size.second, title);
  if (file.empty()) {
    return py::bytes(bytes);
  }
  std::string error;
  {
    const py::gil_scoped_release release;
    error = WriteFileAtomically(file, bytes);
  }
  if (!error.empty()) {
    throw py::value_error(error);
  }
  return py::none();
}

workbench::LoadedMotion Motion::Load(bool keepValues) const {
  // The load takes the values of the record it is given, so it is given a copy.
  const auto copy = workbench::CopyRecord(*m_pRecord);
  return workbench::LoadRecord(copy->data, {.translate = false, .keepValues = keepValues});
}

}  // namespace contour::python
