// The repair of a record's point list in place: long steps split, points in one time unit merged.
#include "workbench/record_repair.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "model/fixed_point.h"
#include "workbench/record_points.h"
#include "workbench/repair.h"

namespace contour::workbench {

namespace {

// Finds a value of the array's unit, put at index, whose conversion gives target; tries the
// quotient and its nearest neighbours among the doubles.
template <class Convert>
bool PlaceValue(CQX_ArrayParameter& array, int index, double quotient, std::int64_t target,
                Convert convert) {
  // Both start at the quotient, so the first round tests it twice; the seven further rounds move
  // one double down and one up each, which makes 15 distinct candidates.
  double below = quotient;
  double above = quotient;
  for (int tries = 0; tries < 8; ++tries) {
    for (const double candidate : {above, below}) {
      // The conversion reads the value from the array, so each candidate has to be stored before
      // it can be tested. When none fits, the last one stays there and the caller must put the old
      // values back.
      array.Values()[static_cast<std::size_t>(index)] = candidate;
      if (convert(array.GetValueInInternalUnit(index)) == target) {
        return true;
      }
    }
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
  }
  return false;
}

}  // namespace

RecordRepair RepairRecord(CInternalData& data) {
  RecordRepair result;
  const FixedTrajectory points = ConvertedPoints(data);
  const Repair repair = RepairTrajectory(points, ReferencePrecision(data));
  // Nothing has been written to the record yet, so this return needs no restore.
  if (!repair.ok()) {
    result.point = repair.faults.front().point;
    for (const auto& fault : repair.faults) {
      if (!result.faults.empty()) {
        result.faults += '\n';
      }
      result.faults += PointText(data, fault.point) + ": " + fault.message;
    }
    return result;
  }

  std::ostringstream lines;
  for (const auto& note : repair.repairs) {
    // A note's point is an index into the original list, so these lines are built before the
    // arrays are resized and refilled.
    lines << PointText(data, note.point) << ": " << note.message << '\n';
  }
  // The values as read, put back when the repaired list cannot be written.
  const std::vector<double> times = data.m_Time.Values();
  const std::vector<double> references = data.m_Reference.Values();
  const auto restore = [&](RecordRepair& failed) {
    data.m_Time.Values() = times;
    data.m_Reference.Values() = references;
    return failed;
  };
  const bool fixed = data.m_Reference.GetType() == VT_FIXED;
  const double timeToIU = SelectedUnitToIU(data.m_Time);
  const double referenceToIU = SelectedUnitToIU(data.m_Reference);
  const int count = static_cast<int>(repair.points.size());
  // From here on the originals are read from the copies, because kept points can move: with one
  // point inserted after point 0, slot 2 takes original 1, and slot 2 of the array itself may
  // already be overwritten.
  data.m_Time.SetValuesCount(count);
  data.m_Reference.SetValuesCount(count);
  for (int k = 0; k < count; ++k) {
    const auto& point = repair.points[static_cast<std::size_t>(k)];
    if (!point.inserted) {
      // A kept point gets its original doubles back, not values recomputed from the rounded units.
      data.m_Time.Values()[static_cast<std::size_t>(k)] = times[point.source];
      data.m_Reference.Values()[static_cast<std::size_t>(k)] = references[point.source];
      continue;
    }
    // The quotient undoes the conversion: a reference of 98304 is 1.5 internal units, and 3.0 in a
    // unit that makes 0.5 of them. The reference is tried only once the time is placed.
    const bool placed =
        PlaceValue(data.m_Time, k, static_cast<double>(point.time) / timeToIU, point.time,
                   [](double v) { return static_cast<std::int64_t>(TimeToUnits(v)); }) &&
        PlaceValue(data.m_Reference, k,
                   static_cast<double>(point.reference) / 65536.0 / referenceToIU, point.reference,
                   [fixed](double v) { return ReferenceToFixed(v, fixed); });
    if (!placed) {
      result.point = point.source;
      result.faults = "the point inserted at " + std::to_string(point.time) +
                      " units has no value in the file's units that converts back to it";
      return restore(result);
    }
  }
  std::size_t index = 0;
  // The check runs on the values now in the record, so it covers what was really written. Its
  // message quotes them and is therefore built before the restore.
  const std::string check = CheckMessage(data, index);
  if (!check.empty()) {
    result.point = index;
    result.faults = "the repaired list still fails the point check: " + check;
    return restore(result);
  }
  // The report is set only here, so it stays empty on each failing return.
  lines << count << " points written of " << points.times.size() << " read\n";
  result.report = lines.str();
  return result;
}

}  // namespace contour::workbench
