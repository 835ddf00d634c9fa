// The import of a CSV file into the parameter text of a contouring motion.
#include "workbench/import.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "framework/large_buffer.h"
#include "host/motion.h"
#include "host/setup.h"
#include "model/clamp_and_round.h"
#include "model/contouring_type.h"
#include "model/internal_data.h"
#include "workbench/header_unit.h"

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

// Returns whether a header's field marks its column as a row index, as pandas writes one: a
// column without a name, or with the name pandas gives such a column when it reads it back.
bool IsRowIndexName(const std::string& field) {
  return field.empty() || field == "Unnamed: 0";
}

// Says what marks a column as a row index, for a message.
std::string RowIndexMark(const std::string& field) {
  return field.empty() ? "it has no name in the header" : "the header names it \"" + field + "\"";
}

// Takes the unit of parameter's values from the header's field of its column where no unit was
// given: true with fromHeader set when the field names a unit of the variable (HeaderUnit);
// false with a fault when its brackets hold another. A given unit that differs from the
// header's is used, with a warning.
bool TakeHeaderUnit(CQX_ArrayParameter& parameter, const std::vector<std::string>& header,
                    std::size_t column, const std::string& given, const char* what,
                    const char* option, bool& fromHeader, ImportResult& result) {
  if (column >= header.size()) {
    return true;
  }
  const std::string known = HeaderUnit(header[column], UnitNames(parameter.GetVariable()));
  const std::string unit = known.empty() ? BracketedUnit(header[column]) : known;
  if (unit.empty()) {
    return true;
  }
  const std::string where =
      " in column " + std::to_string(column + 1) + " (\"" + Excerpt(header[column]) + "\")";
  if (!given.empty()) {
    if (unit != given) {
      result.warnings.push_back({0, "the header gives the " + std::string(what) + " unit \"" +
                                        Excerpt(unit) + "\"" + where + "; " + option + " " + given +
                                        " is used"});
    }
    return true;
  }
  if (known.empty()) {
    result.faults.push_back({0, "the header gives the " + std::string(what) + " unit \"" +
                                    Excerpt(unit) + "\"" + where + ", which is not one of " +
                                    parameter.GetVariable().UnitList() + "; give " + option});
    return false;
  }
  parameter.SetUnitOfValues(parameter.GetVariable().FindUnit(known));
  fromHeader = true;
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

  CsvTable table = ReadCsv(text, options.csv);
  result.dialect = table.dialect;
  result.linesRead = table.linesRead;
  result.headerLines = table.headerLines;
  if (!table.error.empty()) {
    result.faults.push_back({0, table.error});
    return result;
  }
  // Spaces part the words of a header's names too, so only another delimiter parts its fields.
  std::vector<std::string> header;
  if (!table.header.empty() && table.dialect.delimiter != Delimiter::kSpace) {
    header = SplitCsvFields(table.header, table.dialect.delimiter);
  }
  std::size_t timeColumn = options.csv.timeColumn;
  std::size_t referenceColumn = options.csv.referenceColumn;
  if (header.size() >= 2 && IsRowIndexName(header.front())) {
    const std::string mark = RowIndexMark(header.front());
    if (options.columnsGiven && (timeColumn == 0 || referenceColumn == 0)) {
      result.faults.push_back({0, "column 1 is a row index as pandas writes one (" + mark +
                                      "), not the " + (timeColumn == 0 ? "times" : "references") +
                                      "; leave --columns out to skip it, or choose other columns"});
      return result;
    }
    if (!options.columnsGiven) {
      if (header.size() < 3) {
        result.faults.push_back({0, "column 1 is a row index as pandas writes one (" + mark +
                                        "), and only one column follows it; the file needs a "
                                        "column of times and one of references after it"});
        return result;
      }
      CsvOptions shifted = options.csv;
      shifted.timeColumn = timeColumn = 1;
      shifted.referenceColumn = referenceColumn = 2;
      table = ReadCsv(text, shifted);
      result.dialect = table.dialect;
      result.linesRead = table.linesRead;
      result.headerLines = table.headerLines;
      result.indexColumn = 1;
      if (!table.error.empty()) {
        result.faults.push_back({0, table.error});
        return result;
      }
      header = SplitCsvFields(table.header, table.dialect.delimiter);
    }
  }
  if (!TakeHeaderUnit(times, header, timeColumn, options.timeUnit, "time", "--time-unit",
                      result.timeUnitFromHeader, result) ||
      !TakeHeaderUnit(references, header, referenceColumn, options.referenceUnit, "reference",
                      "--ref-unit", result.referenceUnitFromHeader, result)) {
    return result;
  }
  result.timeUnit = times.GetSelectedUnit().Str();
  result.referenceUnit = references.GetSelectedUnit().Str();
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
  // The first sample within the limits starts the motion. The start is tested on it alone: a
  // refusal of it is about the file, told once, and not a line that skipBad could leave out,
  // since every later sample would then be refused as the first in its turn.
  bool started = false;
  double lastTime = 0;
  std::vector<ImportMessage> startFaults;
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
    if (!started) {
      started = true;
      std::string start;
      if (time != 0) {
        start = "the first time is " + Number(row.time) + " " + result.timeUnit + ", not 0";
      } else if (relativeReference && reference != 0) {
        start = "the first reference is " + Number(row.reference) + " " + result.referenceUnit +
                ", not 0";
      }
      if (!start.empty()) {
        startFaults.push_back({row.line, start + "; --relative starts the motion from the first "
                                                 "sample"});
        lastTime = time;
        previousLine = row.line;
        continue;
      }
    } else if (time == lastTime) {
      refused.push_back({row.line, "the time " + Number(row.time) + " " + result.timeUnit +
                                       " rounds to the same unit as line " +
                                       std::to_string(previousLine)});
      continue;
    } else if (time < lastTime) {
      refused.push_back({row.line, "the time " + Number(row.time) + " " + result.timeUnit +
                                       " goes back from line " + std::to_string(previousLine)});
      continue;
    }
    timeValues.push_back(time);
    referenceValues.push_back(reference);
    lastTime = time;
    previousLine = row.line;
  }
  flushBadUpTo(table.linesRead + 1);

  if (options.skipBad) {
    result.skipped = refused.size();
    for (ImportMessage& message : refused) {
      message.text += " (line left out)";
      result.warnings.push_back(std::move(message));
    }
    result.faults = std::move(startFaults);
  } else {
    // The refusals in the order of the file.
    result.faults.reserve(refused.size() + startFaults.size());
    std::merge(refused.begin(), refused.end(), startFaults.begin(), startFaults.end(),
               std::back_inserter(result.faults),
               [](const ImportMessage& a, const ImportMessage& b) { return a.line < b.line; });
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
