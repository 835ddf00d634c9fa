// Filling the module's record of a contouring motion from arrays or from parameter text.
#include "python/motion_arrays.h"

#include <cmath>
#include <limits>
#include <vector>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "host/messages.h"
#include "host/parameter_text.h"
#include "model/contouring_type.h"
#include "model/point_lists.h"

namespace contour::python {

namespace {

// Binds one of the record's arrays to its variable in the unit named and takes the values;
// returns the reading's message for an unknown unit or a value outside the limits.
std::string FillArray(MotionHolder& holder, CQX_ArrayParameter& array, const char* name,
                      const std::string& unit, const double* values, std::size_t count) {
  // The entry name doubles as the variable's name, so the same string looks up the units and
  // limits and labels every message.
  const CQX_Variable variable = holder.setup.VariableOrPlaceholder(name);
  const std::string quoted = std::string("Entry \"") + name + "\"";
  int index = variable.GetDefaultUnitIndex();
  if (!unit.empty()) {
    index = variable.FindUnit(unit);
    if (index < 0) {
      return quoted + ": \"" + Excerpt(unit) + "\" is not a unit of " + name + " (" +
             variable.UnitList() + ").";
    }
  }
  // The variable and unit go in before the values because the limit check and its message read the
  // minimum, maximum and unit back from the array.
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
  // The values are stored first and checked in place; a negative index from the check means that
  // none lies outside the limits.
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
    // Emptying waits until the message is complete, since the message quotes the offending value
    // from the array.
    array.SetValuesCount(0);
    return message;
  }
  return "";
}

std::string BadParameter(const char* name) {
  return PlainLines(FormatHostMessage(IDS_BAD_PARAMETER, name).Str());
}

}  // namespace

// The record is built from the setup and the motion, so both must stay declared before it in the
// struct.
MotionHolder::MotionHolder(const std::string& name)
    : setupName(name), setup(CQX_Setup::Load(name)) {}

std::string FillFromArrays(MotionHolder& holder, const PointArrays& points) {
  CInternalData& data = holder.data;
  // The range test comes first so that only a known type number is cast and looked up in the
  // setup.
  if (!IsContouringType(points.type) ||
      !IsTypeAvailable(holder.setup, static_cast<ContouringType>(points.type))) {
    return BadParameter("Type");
  }
  if (points.startPoint < 0 || points.startPoint > 1) {
    return BadParameter("StartPoint");
  }
  if (points.execute < 0 || points.execute > 1) {
    return BadParameter("Execute");
  }
  // The record counts its values with an int.
  constexpr auto kMostValues = static_cast<std::size_t>(std::numeric_limits<int>::max());
  // This runs before any list is copied, because counts and value indexes come back from the
  // arrays as int.
  if (points.timeCount > kMostValues || points.referenceCount > kMostValues) {
    return "a motion holds at most " + std::to_string(kMostValues) + " points";
  }
  // From here on the record changes; a refusal above leaves it as it was.
  data.m_nType = points.type;
  data.m_nStartPoint = points.startPoint;
  data.m_nExecute = points.execute;
  std::string message =
      FillArray(holder, data.m_Time, "ATIME", points.timeUnit, points.times, points.timeCount);
  // An empty time list is refused here, while a single time passes on to the later checks.
  if (message.empty() && data.m_Time.GetValuesCount() < 1) {
    message = BadParameter("ATIME");
  }
  const char* variable = ReferenceVariable(points.type);
  if (message.empty()) {
    message = FillArray(holder, data.m_Reference, variable, points.referenceUnit, points.references,
                        points.referenceCount);
  }
  // The joint check sees only the record, so it waits until the type and both lists are in; its
  // failure is reported under the reference variable.
  if (message.empty() && !ListsMakePoints(data)) {
    message = BadParameter(variable);
  }
  // A failure can come after one list was already stored, so the points are reset rather than left
  // half filled.
  if (!message.empty()) {
    data.ResetPoints();
  }
  return message;
}

std::string FillFromText(MotionHolder& holder, std::string text) {
  std::string problem = LineEndProblem(text);
  if (!problem.empty()) {
    return problem;
  }
  CString errors;
  // Any result other than 1 is a failure, and the fixed sentence below keeps it from returning an
  // empty string, which callers take as success.
  if (holder.data.ReadParameters(CString(std::move(text)), errors) != 1) {
    problem = PlainLines(errors.Str());
    return problem.empty() ? "the parameter text cannot be read" : problem;
  }
  return "";
}

// CR and LF each end a line and empty lines are dropped, so "A\r\n\r\nB\r\n" becomes "A\nB".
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
  // Text after the last line end is still pending here and would otherwise be lost.
  if (!line.empty()) {
    lines += lines.empty() ? "" : "\n";
    lines += line;
  }
  return lines;
}

}  // namespace contour::python
