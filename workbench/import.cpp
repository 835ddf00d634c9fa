// The import of a CSV file into the parameter text of a contouring motion.
#include "workbench/import.h"

#include <cmath>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "framework/large_buffer.h"
#include "host/motion.h"
#include "host/setup.h"
#include "model/clamp_and_round.h"
#include "model/contouring_type.h"
#include "model/internal_data.h"

namespace contour::workbench {

namespace {

std::string Number(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

// Selects the unit of that name for the values, or says which units there are.
bool SelectUnit(CQX_ArrayParameter& parameter, const std::string& name, const char* what,
                std::vector<ImportMessage>& faults) {
  if (name.empty()) {
    return true;
  }
  const int index = parameter.GetVariable().FindUnit(name);
  if (index < 0) {
    faults.push_back({0, "the " + std::string(what) + " unit \"" + Excerpt(name) +
                             "\" is not one of " + parameter.GetVariable().UnitList()});
    return false;
  }
  parameter.SetUnitOfValues(index);
  return true;
}

// A parameter's limits and its clamp-and-round rule, looked up once for the whole file.
struct Limits {
  explicit Limits(const CQX_ArrayParameter& p)
      : parameter(p), minimum(p.GetMin()), maximum(p.GetMax()), clamp(p) {}

  const CQX_ArrayParameter& parameter;
  double minimum;
  double maximum;
  ValueClamp clamp;
};

// Tests a value against its parameter's limits and rounds it; false with the cause when it is
// beyond them.
bool RoundWithinLimits(const Limits& limits, const char* what, double& value, double& largestChange,
                       std::string& cause) {
  if (value < limits.minimum || value > limits.maximum) {
    const std::string unit = limits.parameter.GetSelectedUnit().Str();
    cause = "the " + std::string(what) + " " + Number(value) + " " + unit +
            " is beyond the limits " + Number(limits.minimum) + " to " + Number(limits.maximum) +
            " " + unit;
    return false;
  }
  const double given = value;
  limits.clamp.Apply(value);
  // A change within the noise of the unit conversion is none: 0.501 s minus 0.5 s is not
  // exactly 0.001 s in doubles.
  const double change = std::fabs(value - given);
  if (change > 1e-9 * std::fmax(1.0, std::fabs(given))) {
    largestChange = std::fmax(largestChange, change);
  }
  return true;
}

}  // namespace

ImportResult ImportCsv(CQX_Setup& setup, std::string_view text, const ImportOptions& options) {
  ImportResult result;
  if (!IsContouringType(options.type) ||
      !IsTypeAvailable(setup, static_cast<ContouringType>(options.type))) {
    static const char* const kTypes[] = {"position", "speed", "torque", "voltage"};
    result.faults.push_back(
        {0, IsContouringType(options.type)
                ? std::string("the setup does not offer ") + kTypes[options.type] + " contouring"
                : "the contouring type " + std::to_string(options.type) + " is not one of 0 to 3"});
    return result;
  }
  CQX_Motion motion;
  CInternalData data(setup, motion);
  data.m_nType = options.type;
  data.m_nStartPoint = options.startPoint;
  data.m_nExecute = options.execute;
  data.ResetPoints();
  CQX_ArrayParameter& times = data.m_Time;
  CQX_ArrayParameter& references = data.m_Reference;
  if (!SelectUnit(times, options.timeUnit, "time", result.faults) ||
      !SelectUnit(references, options.referenceUnit, "reference", result.faults)) {
    return result;
  }
  result.timeUnit = times.GetSelectedUnit().Str();
  result.referenceUnit = references.GetSelectedUnit().Str();

  const CsvTable table = ReadCsv(text, options.csv);
  result.dialect = table.dialect;
  result.linesRead = table.linesRead;
  result.headerLines = table.headerLines;
  if (!table.error.empty()) {
    result.faults.push_back({0, table.error});
    return result;
  }
  // Bad lines and points are reported in the order of the file.
  std::vector<ImportMessage> refused;
  std::size_t nextBad = 0;
  auto flushBadUpTo = [&](std::size_t line) {
    while (nextBad < table.bad.size() && table.bad[nextBad].line < line) {
      refused.push_back({table.bad[nextBad].line, table.bad[nextBad].cause});
      ++nextBad;
    }
  };

  const bool relativeReference = IsRelativeType(options.type);
  double timeOrigin = 0;
  double referenceOrigin = 0;
  if (options.relative && !table.rows.empty()) {
    timeOrigin = table.rows.front().time;
    referenceOrigin = relativeReference ? table.rows.front().reference : 0;
  }
  std::vector<double>& timeValues = times.Values();
  std::vector<double>& referenceValues = references.Values();
  timeValues.clear();
  referenceValues.clear();
  ReserveLarge(timeValues, table.rows.size());
  ReserveLarge(referenceValues, table.rows.size());
  std::size_t previousLine = 0;
  std::string cause;
  const Limits timeLimits(times);
  const Limits referenceLimits(references);
  for (const CsvRow& row : table.rows) {
    flushBadUpTo(row.line);
    double time = row.time - timeOrigin;
    double reference = row.reference - referenceOrigin;
    if (!RoundWithinLimits(timeLimits, "time", time, result.largestTimeChange, cause) ||
        !RoundWithinLimits(referenceLimits, "reference", reference, result.largestReferenceChange,
                           cause)) {
      refused.push_back({row.line, cause});
      continue;
    }
    if (timeValues.empty()) {
      if (time != 0) {
        refused.push_back({row.line, "the first time is " + Number(row.time) + " " +
                                         result.timeUnit +
                                         ", not 0; --relative starts the motion from the first "
                                         "sample"});
        continue;
      }
      if (relativeReference && reference != 0) {
        refused.push_back({row.line, "the first reference is " + Number(row.reference) + " " +
                                         result.referenceUnit +
                                         ", not 0; --relative starts the motion from the first "
                                         "sample"});
        continue;
      }
    } else if (time == timeValues.back()) {
      refused.push_back({row.line, "the time " + Number(row.time) + " " + result.timeUnit +
                                       " rounds to the same unit as line " +
                                       std::to_string(previousLine)});
      continue;
    } else if (time < timeValues.back()) {
      refused.push_back({row.line, "the time " + Number(row.time) + " " + result.timeUnit +
                                       " goes back from line " + std::to_string(previousLine)});
      continue;
    }
    timeValues.push_back(time);
    referenceValues.push_back(reference);
    previousLine = row.line;
  }
  flushBadUpTo(table.linesRead + 1);

  if (options.skipBad) {
    result.skipped = refused.size();
    for (ImportMessage& message : refused) {
      message.text += " (line left out)";
      result.warnings.push_back(std::move(message));
    }
  } else {
    result.faults = std::move(refused);
  }
  if (options.relative && !table.rows.empty()) {
    std::string note = "--relative subtracted the first sample's time " + Number(timeOrigin) + " " +
                       result.timeUnit;
    if (relativeReference) {
      note += " and reference " + Number(referenceOrigin) + " " + result.referenceUnit;
    }
    note += " from every sample";
    result.warnings.push_back({0, note});
  }
  result.points = timeValues.size();
  if (result.faults.empty() && result.points < 2) {
    result.faults.push_back(
        {0, "a motion needs at least 2 points, the file gives " + std::to_string(result.points)});
  }
  if (!result.faults.empty()) {
    return result;
  }
  CString parameters;
  data.WriteParameters(parameters);
  result.parameters = std::move(parameters.Str());
  return result;
}

}  // namespace contour::workbench
