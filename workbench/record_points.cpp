// A record's points as the tools convert them and as their messages name them.
#include "workbench/record_points.h"

#include <algorithm>

#include "framework/fixed_text.h"
#include "model/fixed_point.h"

namespace contour::workbench {

FixedTrajectory ConvertedPoints(const CInternalData& data) {
  FixedTrajectory trajectory;
  // The shorter array sets the count, so each index is valid in both and the two lists come out
  // equally long.
  const int count = std::min(data.m_Time.GetValuesCount(), data.m_Reference.GetValuesCount());
  const bool fixed = data.m_Reference.GetType() == VT_FIXED;
  const InternalValues times(data.m_Time);
  const InternalValues references(data.m_Reference);
  trajectory.times.reserve(static_cast<std::size_t>(count));
  trajectory.references.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    trajectory.times.push_back(TimeToUnits(times[k]));
    trajectory.references.push_back(ReferenceToFixed(references[k], fixed));
  }
  return trajectory;
}

std::int64_t ReferencePrecision(const CInternalData& data) {
  // The type test matches the one that ConvertedPoints passes to ReferenceToFixed, so rounding and
  // conversion follow one rule. With 65536, RepairTrajectory rounds a rise of 98304 (1.5) from the
  // step's start to 131072 (2).
  return data.m_Reference.GetType() == VT_FIXED ? 1 : 65536;
}

double SelectedUnitToIU(const CQX_ArrayParameter& array) {
  const auto& units = array.GetVariable().GetUnits();
  const int index = array.GetSelectedUnitIndex();
  // The sign is tested first, since a negative index cast to size_t would turn into a huge one.
  // Without a valid unit the factor is 1, which RepairRecord can divide by.
  if (index < 0 || static_cast<std::size_t>(index) >= units.size()) {
    return 1.0;
  }
  return units[static_cast<std::size_t>(index)].m_dToIU;
}

std::string PointText(const CInternalData& data, std::size_t index) {
  const int k = static_cast<int>(index);
  // The values are read from the record at the time of the call, so the text must be built before
  // a repair overwrites them.
  return "point " + std::to_string(index) + " (time " + Shortest(data.m_Time.GetValue(k)) + " " +
         data.m_Time.GetSelectedUnit().Str() + ", reference " +
         Shortest(data.m_Reference.GetValue(k)) + " " + data.m_Reference.GetSelectedUnit().Str() +
         ")";
}

std::string CheckMessage(const CInternalData& data, std::size_t& index) {
  int at = 0;
  const std::string message = data.CheckPoints(at).Str();
  // A negative index would wrap to a huge one in the cast, so it becomes 0.
  index = at < 0 ? 0 : static_cast<std::size_t>(at);
  if (message.empty()) {
    return message;
  }
  return PointText(data, index) + ": " + message;
}

std::string Shortest(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

}  // namespace contour::workbench
