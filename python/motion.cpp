// The Python module's Motion and the tools that work on it, each one call into the workbench.
#include "python/motion.h"

#include "framework/atomic_file.h"
#include "python/arguments.h"
#include "workbench/fault_text.h"
#include "workbench/record_code.h"
#include "workbench/record_repair.h"
#include "workbench/simplify_record.h"

namespace contour::python {

Motion::Motion(std::unique_ptr<workbench::MotionRecord> record) : m_pRecord(std::move(record)) {}

Motion Motion::FromArrays(const py::object& type, const py::object& times, const py::object& refs,
                          const std::optional<std::string>& timeUnit,
                          const std::optional<std::string>& refUnit, const std::string& setup,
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
  auto record = NewRecord(setup);
  const std::string error = workbench::FillFromArrays(*record, points);
  if (!error.empty()) {
    throw py::value_error(error);
  }
  ApplyEvent(*record, event);
  return Motion(std::move(record));
}

Motion Motion::FromText(std::string text, const std::string& setup) {
  auto record = NewRecord(setup);
  const std::string error = workbench::FillFromText(*record, std::move(text));
  if (!error.empty()) {
    throw py::value_error(error);
  }
  return Motion(std::move(record));
}

Motion Motion::Read(const std::string& path, const std::string& setup) {
  return FromText(ReadFile(path), setup);
}

Motion Motion::FromCsv(const std::string& path, const py::object& type,
                       const std::optional<std::string>& timeUnit,
                       const std::optional<std::string>& refUnit,
                       const std::optional<std::pair<long long, long long>>& columns,
                       const std::string& delimiter, bool decimalComma, bool skipBad, bool relative,
                       int startPoint, int execute, const std::string& setup,
                       const std::optional<py::dict>& event) {
  const workbench::ImportOptions options =
      CsvImportOptions(type, timeUnit, refUnit, columns, delimiter, decimalComma, skipBad, relative,
                       startPoint, execute);
  auto record = NewRecord(setup);
  const std::string text = ReadFile(path);
  workbench::ImportResult result;
  {
    const py::gil_scoped_release release;
    result = workbench::ImportCsv(record->setup, text, options);
  }
  if (!result.ok()) {
    // The refusals as the command line lists them, each with the file's name and its line.
    std::string message;
    for (const workbench::ImportMessage& fault : result.faults) {
      message += message.empty() ? "" : "\n";
      message += fault.line == 0 ? path : path + ":" + std::to_string(fault.line);
      message += ": " + fault.text;
    }
    throw py::value_error(message);
  }
  const std::string refused = workbench::FillFromText(*record, result.parameters);
  if (!refused.empty()) {
    throw py::value_error(refused);
  }
  ApplyEvent(*record, event);
  return Motion(std::move(record));
}

Motion Motion::Simplify(const std::optional<double>& tolerance,
                        const std::optional<long long>& maxPoints, const std::string& rule) const {
  workbench::SimplifyRequest request;
  request.rule = ParseRule(rule);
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
  auto kept = workbench::CopyRecord(*m_pRecord);
  workbench::SimplifyReport report;
  {
    const py::gil_scoped_release release;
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

Motion Motion::Repair() const {
  auto repaired = workbench::CopyRecord(*m_pRecord);
  workbench::RecordRepair repair;
  {
    const py::gil_scoped_release release;
    repair = workbench::RepairRecord(repaired->data);
  }
  if (!repair.ok()) {
    RaiseMotionError(repair.faults, repair.point);
  }
  return Motion(std::move(repaired));
}

std::string Motion::Text() const {
  CString text;
  m_pRecord->data.WriteParameters(text);
  return std::move(text.Str());
}

void Motion::Write(const std::string& path) const {
  const std::string text = Text();
  std::string error;
  {
    const py::gil_scoped_release release;
    error = WriteFileAtomically(path, text);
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

workbench::CheckReport Motion::Check() const {
  const py::gil_scoped_release release;
  return workbench::CheckLoaded(Load(true));
}

workbench::LoadedMotion Motion::Load(bool keepValues) const {
  // The load takes the values of the record it is given, so it is given a copy.
  const auto copy = workbench::CopyRecord(*m_pRecord);
  return workbench::LoadRecord(copy->data, {.translate = false, .keepValues = keepValues});
}

}  // namespace contour::python
