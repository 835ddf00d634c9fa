// The module's record of a contouring motion with its setup, filled from arrays or from text,
// and its copies.
#include "workbench/motion_record.h"

#include <cmath>
#include <limits>
#include <vector>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "host/messages.h"
#include "host/parameter_text.h"
#include "model/contouring_type.h"
#include "model/point_lists.h"
#include "workbench/reading_detail.h"

namespace contour::workbench {

namespace {

// Binds one of the record's arrays to its variable in the unit named and takes the values;
// returns the reading's message for an unknown unit or a value outside the limits.
std::string FillArray(MotionRecord& record, CQX_ArrayParameter& array, const char* name,
                      const std::string& unit, const double* values, std::size_t count) {
  const CQX_Variable variable = record.setup.VariableOrPlaceholder(name);
  const std::string quoted = std::string("Entry \"") + name + "\"";
  int index = variable.GetDefaultUnitIndex();
  if (!unit.empty()) {
    index = variable.FindUnit(unit);
    if (index < 0) {
      return quoted + ": \"" + Excerpt(unit) + "\" is not a unit of " + name + " (" +
             variable.UnitList() + ").";
    }
  }
  array.Bind(variable);
  array.SetUnitOfValues(index);
  // The reading refuses a value that is not finite before it looks at any limit.
  for (std::size_t k = 0; k < count; ++k) {
    if (!std::isfinite(values[k])) {
      std::string message = quoted + ", value " + std::to_string(k) + ": ";
      AppendShortest(message, values[k]);
      return message + " is not finite.";
    }
  }
  array.Values().assign(values, values + count);
  const int outside = array.FindValueOutsideLimits();
  if (outside >= 0) {
    std::string message = quoted + ", value " + std::to_string(outside) + ": ";
    AppendShortest(message, array.GetValue(outside));
    message += " is outside the limits ";
    AppendShortest(message, array.GetMin());
    message += " to ";
    AppendShortest(message, array.GetMax());
    message += ' ';
    message += array.GetSelectedUnit().View();
    message += '.';
    array.SetValuesCount(0);
    return message;
  }
  return "";
}

// Returns the reading's refusal of the entry name, and the line that says which rule the record
// breaks, as the reading of the same text says it.
std::string BadParameter(const CInternalData& data, const char* name) {
  std::string message = PlainLines(FormatHostMessage(IDS_BAD_PARAMETER, name).Str());
  const std::string detail = BadParameterDetail(data, name);
  return detail.empty() ? message : message + "\n" + detail;
}

// Returns what is wrong with the first point of lists of the same length: a time other than 0,
// or a reference other than 0 where the type's points are relative; empty when nothing is.
std::string FirstPointProblem(const CInternalData& data) {
  std::string problem;
  if (data.m_Time.GetValueInInternalUnit(0) != 0.0) {
    problem = "the first time is ";
    AppendShortest(problem, data.m_Time.GetValue(0));
    problem += " " + data.m_Time.GetSelectedUnit().Str() + ", not 0: a motion starts at time 0";
  } else if (!IsFirstReferenceFree(data.m_nType) &&
             data.m_Reference.GetValueInInternalUnit(0) != 0.0) {
    problem = "the first reference is ";
    AppendShortest(problem, data.m_Reference.GetValue(0));
    problem += " " + data.m_Reference.GetSelectedUnit().Str() +
               ", not 0: the references of a position or speed motion count from its start";
  }
  return problem;
}

}  // namespace

MotionRecord::MotionRecord(const std::string& name)
    : setupName(name), setup(CQX_Setup::Load(name)) {}

MotionRecord::MotionRecord(std::string name, CQX_Setup loaded)
    : setupName(std::move(name)), setup(std::move(loaded)) {}

std::unique_ptr<MotionRecord> CopyRecord(const MotionRecord& record) {
  // The copy holds the same setup, not one read again from its file, which may have changed.
  auto copy = std::make_unique<MotionRecord>(record.setupName, record.setup);
  const CInternalData& from = record.data;
  CInternalData& to = copy->data;
  to.m_nType = from.m_nType;
  to.m_nStartPoint = from.m_nStartPoint;
  to.m_nExecute = from.m_nExecute;
  to.m_Time = from.m_Time;
  to.m_Reference = from.m_Reference;
  to.m_Event = from.m_Event;
  return copy;
}

std::string FillFromArrays(MotionRecord& record, const PointArrays& points) {
  CInternalData& data = record.data;
  static const char* const kTypes[] = {"position", "speed", "torque", "voltage"};
  if (!IsContouringType(points.type)) {
    return "the contouring type " + std::to_string(points.type) + " is not one of 0 to 3";
  }
  if (!IsTypeAvailable(record.setup, static_cast<ContouringType>(points.type))) {
    return std::string("the setup does not offer ") + kTypes[points.type] + " contouring";
  }
  if (points.startPoint < 0 || points.startPoint > 1) {
    return "the start point is " + std::to_string(points.startPoint) +
           ", not 0 (from the actual reference) or 1 (from the first point)";
  }
  if (points.execute < 0 || points.execute > 1) {
    return "execute is " + std::to_string(points.execute) +
           ", not 0 (at once) or 1 (on the motion's event)";
  }
  if (points.timeCount != points.referenceCount) {
    return "times and references differ in length: " + std::to_string(points.timeCount) + " and " +
           std::to_string(points.referenceCount);
  }
  if (points.timeCount == 0) {
    return "times and references are empty: a motion has at least one point";
  }
  // The record counts its values with an int.
  constexpr auto kMostValues = static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (points.timeCount > kMostValues) {
    return "a motion holds at most " + std::to_string(kMostValues) + " points";
  }
  data.m_nType = points.type;
  data.m_nStartPoint = points.startPoint;
  data.m_nExecute = points.execute;
  std::string message =
      FillArray(record, data.m_Time, "ATIME", points.timeUnit, points.times, points.timeCount);
  const char* variable = ReferenceVariable(points.type);
  if (message.empty()) {
    message = FillArray(record, data.m_Reference, variable, points.referenceUnit, points.references,
                        points.referenceCount);
  }
  if (message.empty()) {
    message = FirstPointProblem(data);
  }
  if (message.empty() && !ListsMakePoints(data)) {
    message = BadParameter(data, variable);
  }
  if (!message.empty()) {
    data.ResetPoints();
  }
  return message;
}

std::string FillFromText(MotionRecord& record, std::string text) {
  std::string problem = LineEndProblem(text);
  if (!problem.empty()) {
    return problem;
  }
  CString errors;
  const CString whole(std::move(text));
  if (record.data.ReadParameters(whole, errors) != 1) {
    problem = PlainLines(ExplainReading(record.setup, whole, errors.View()));
    return problem.empty() ? "the parameter text cannot be read" : problem;
  }
  return "";
}

std::string PlainLines(const std::string& messages) {
  std::string lines;
  std::string line;
  for (const char c : messages) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) {
        lines += lines.empty() ? "" : "\n";
        lines += line;
      }
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    lines += lines.empty() ? "" : "\n";
    lines += line;
  }
  return lines;
}

}  // namespace contour::workbench
