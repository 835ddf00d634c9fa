// The reading of a measured trace into compare's samples, by import's CSV rules.
#include "workbench/trace.h"

#include <cmath>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "host/array_parameter.h"
#include "host/setup.h"
#include "model/contouring_type.h"
#include "workbench/header_unit.h"
#include "workbench/record_points.h"

namespace contour::workbench {

namespace {

// The latest time a trace may give, in time units either side of the motion's start: far beyond
// any drive's run, and small enough that a time's whole unit and its fraction are exact doubles.
constexpr double kLatestUnit = 1099511627776.0;

std::string Number(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

// Makes values of the array be in the unit given, else the header's, else the variable's
// default; false with the refusal of a unit given that the variable lacks.
bool ChooseUnit(CQX_ArrayParameter& array, const std::string& given, const std::string& header,
                const char* what, std::vector<ImportMessage>& faults) {
  const std::string& name = given.empty() ? header : given;
  if (name.empty()) {
    return true;
  }
  const int index = array.GetVariable().FindUnit(name);
  if (index < 0) {
    faults.push_back({0, "the " + std::string(what) + " unit \"" + Excerpt(name) +
                             "\" is not one of " + array.GetVariable().UnitList()});
    return false;
  }
  array.SetUnitOfValues(index);
  return true;
}

// What a trace is filled from: the arrays that convert its units, and where each sample came
// from for a message.
class TraceFiller {
 public:
  TraceFiller(CQX_Setup& setup, int type) : m_Time(setup), m_Reference(setup) {
    m_Time.Bind(setup.VariableOrPlaceholder("ATIME"));
    m_Reference.Bind(setup.VariableOrPlaceholder(ReferenceVariable(type)));
  }

  CQX_ArrayParameter& Time() { return m_Time; }
  CQX_ArrayParameter& Reference() { return m_Reference; }

  // Starts the trace once the units are chosen.
  void Begin(TraceReading& reading, std::size_t count) {
    Trace& trace = reading.trace;
    trace.timeUnit = m_Time.GetSelectedUnit().Str();
    trace.referenceUnit = m_Reference.GetSelectedUnit().Str();
    trace.referenceToIU = SelectedUnitToIU(m_Reference);
    trace.timeScale = 1.0 / SelectedUnitToIU(m_Time);
    trace.times.reserve(count);
    trace.unitTimes.reserve(count);
    trace.values.reserve(count);
  }

  // Adds one sample: line is its line of the file, or 0 for a sample in memory, which the messages
  // then name by its index.
  void Add(TraceReading& reading, double time, double value, std::size_t line) {
    Trace& trace = reading.trace;
    double units = time;
    m_Time.UnitToIU(units);
    const bool beyond = !(std::fabs(units) <= kLatestUnit);
    const bool back = !beyond && !trace.unitTimes.empty() && units < trace.unitTimes.back();
    if (beyond || back) {
      // The place of a sample is worded only for a message, not for every sample.
      const std::string prefix =
          line == 0 ? "sample " + std::to_string(trace.values.size() + m_nRefused) + ": " : "";
      const std::string said = prefix + "the time " + Number(time) + " " + trace.timeUnit;
      reading.faults.push_back(
          {line, beyond ? said + " is beyond 2^40 time units from the start"
                        : said + " goes back from " +
                              (line == 0 ? "sample " + std::to_string(m_nPreviousIndex)
                                         : "line " + std::to_string(m_nPreviousLine))});
      ++m_nRefused;
      return;
    }
    m_nPreviousIndex = trace.values.size() + m_nRefused;
    m_nPreviousLine = line;
    trace.times.push_back(time);
    trace.unitTimes.push_back(units);
    trace.values.push_back(value);
  }

  // Counts a sample refused before it reached Add, so that the indexes of the samples after it
  // stay those of the caller's arrays.
  void Skip() { ++m_nRefused; }

 private:
  CQX_ArrayParameter m_Time;
  CQX_ArrayParameter m_Reference;
  // The samples refused so far, and the index and line of the last sample kept.
  std::size_t m_nRefused = 0;
  std::size_t m_nPreviousIndex = 0;
  std::size_t m_nPreviousLine = 0;
};

// Returns the line of text numbered line (from 1), without its line end.
std::string_view LineOf(std::string_view text, std::size_t line) {
  std::size_t start = 0;
  for (std::size_t k = 1; k < line && start <= text.size(); ++k) {
    const std::size_t feed = text.find('\n', start);
    start = feed == std::string_view::npos ? text.size() + 1 : feed + 1;
  }
  if (start > text.size()) {
    return {};
  }
  std::string_view content = text.substr(start, text.find('\n', start) - start);
  if (!content.empty() && content.back() == '\r') {
    content.remove_suffix(1);
  }
  return content;
}

}  // namespace

TraceReading ReadTrace(CQX_Setup& setup, std::string_view text, const TraceOptions& options) {
  TraceReading reading;
  const CsvTable table = ReadCsv(text, options.csv);
  if (!table.error.empty()) {
    reading.faults.push_back({0, table.error});
    return reading;
  }
  TraceFiller filler(setup, options.type);
  // The header's last line names the columns, and may give their units.
  std::string timeHeader;
  std::string referenceHeader;
  if (table.headerLines > 0 && !table.rows.empty()) {
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
      body.remove_prefix(3);
    }
    for (std::size_t line = table.rows.front().line - 1; line > 0; --line) {
      const std::string_view names = LineOf(body, line);
      if (names.find_first_not_of(" \t") == std::string_view::npos) {
        continue;
      }
      timeHeader = HeaderUnit(CsvField(names, table.dialect, options.csv.timeColumn),
                              UnitNames(filler.Time().GetVariable()));
      referenceHeader = HeaderUnit(CsvField(names, table.dialect, options.csv.referenceColumn),
                                   UnitNames(filler.Reference().GetVariable()));
      break;
    }
  }
  if (!ChooseUnit(filler.Time(), options.timeUnit, timeHeader, "time", reading.faults) ||
      !ChooseUnit(filler.Reference(), options.referenceUnit, referenceHeader, "reference",
                  reading.faults)) {
    return reading;
  }
  filler.Begin(reading, table.rows.size());
  // Bad lines and samples are refused in the order of the file.
  std::size_t nextBad = 0;
  for (const CsvRow& row : table.rows) {
    while (nextBad < table.bad.size() && table.bad[nextBad].line < row.line) {
      reading.faults.push_back({table.bad[nextBad].line, table.bad[nextBad].cause});
      ++nextBad;
    }
    filler.Add(reading, row.time, row.reference, row.line);
  }
  for (; nextBad < table.bad.size(); ++nextBad) {
    reading.faults.push_back({table.bad[nextBad].line, table.bad[nextBad].cause});
  }
  if (reading.faults.empty() && reading.trace.values.empty()) {
    reading.faults.push_back({0, "the trace holds no sample"});
  }
  return reading;
}

TraceReading TraceOfSamples(CQX_Setup& setup, int type, const double* times, const double* values,
                            std::size_t count, const std::string& timeUnit,
                            const std::string& referenceUnit) {
  TraceReading reading;
  TraceFiller filler(setup, type);
  if (!ChooseUnit(filler.Time(), timeUnit, "", "time", reading.faults) ||
      !ChooseUnit(filler.Reference(), referenceUnit, "", "reference", reading.faults)) {
    return reading;
  }
  filler.Begin(reading, count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(times[i]) || !std::isfinite(values[i])) {
      reading.faults.push_back({0, "sample " + std::to_string(i) + ": the " +
                                       (std::isfinite(times[i]) ? "value " : "time ") +
                                       Number(std::isfinite(times[i]) ? values[i] : times[i]) +
                                       " is not finite"});
      filler.Skip();
      continue;
    }
    filler.Add(reading, times[i], values[i], 0);
  }
  if (reading.faults.empty() && reading.trace.values.empty()) {
    reading.faults.push_back({0, "the trace holds no sample"});
  }
  return reading;
}

}  // namespace contour::workbench
