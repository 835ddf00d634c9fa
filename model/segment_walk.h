// The walks over a record's points that the point check and the generators share.
#pragma once

#include <cmath>
#include <cstdint>

#include "host/array_parameter.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"
#include "model/segment_check.h"

namespace contour {

// The messages of the point check.
inline constexpr const char* kPointCountMessage =
    "Invalid number of points. You should have at least 2 points.";
inline constexpr const char* kPointTimeMessage =
    "Time-axis point is too far away from previous point.";
inline constexpr const char* kPointSlopeMessage = "Slope of segment is too sharp.";

// Runs the point check over the record's points and hands every segment that passes to
// onSegment(units, change) in order: its length in whole time units (1 to 65535) and its change
// of reference in 16.16 fixed point. Returns null when every point passes; otherwise the message
// of the first point at fault, with its index in index, and no segment from that point on is
// handed over. The check and the code generator share this walk, so that a translation can check
// and write its points in one pass and the two cannot disagree about a point.
template <typename OnSegment>
[[nodiscard]] const char* WalkCheckedSegments(const CInternalData& data, int& index,
                                              OnSegment&& onSegment) {
  const int count = data.m_Time.GetValuesCount();
  if (count < 2 || data.m_Reference.GetValuesCount() != count) {
    index = 0;
    return kPointCountMessage;
  }
  const bool fixed = data.m_Reference.GetType() == VT_FIXED;
  const contour::InternalValues times(data.m_Time);
  const contour::InternalValues references(data.m_Reference);

  // Reading refuses values that the conversions cannot hold; a list built in memory may still
  // hold them, so each is tested before it is converted, and the point is reported.
  const double time0 = times[0];
  const double reference0 = references[0];
  if (!TimeFits(time0)) {
    index = 0;
    return kPointTimeMessage;
  }
  if (!ReferenceFits(reference0, fixed)) {
    index = 0;
    return kPointSlopeMessage;
  }
  std::int64_t previousTime = TimeToUnits(time0);
  std::int64_t previousReference = ReferenceToFixed(reference0, fixed);

  for (int k = 1; k < count; ++k) {
    const double time = times[k];
    if (!TimeFits(time)) {
      index = k;
      return kPointTimeMessage;
    }
    const std::int64_t units = TimeToUnits(time);
    // The length is tested before the reference is looked at.
    if (CheckSegment(previousTime, units, 0, 0) == SegmentFault::kTimeStep) {
      index = k;
      return kPointTimeMessage;
    }
    const double value = references[k];
    if (!ReferenceFits(value, fixed)) {
      index = k;
      return kPointSlopeMessage;
    }
    const std::int64_t reference = ReferenceToFixed(value, fixed);
    if (CheckSegment(previousTime, units, previousReference, reference) != SegmentFault::kNone) {
      index = k;
      return kPointSlopeMessage;
    }
    onSegment(units - previousTime, reference - previousReference);
    previousTime = units;
    previousReference = reference;
  }
  return nullptr;
}

// Hands every segment of the record's points to onSegment(units, change) in order, as the
// generators take them from a record that may have skipped the point check; the record holds as
// many times as references, at least one. A segment of no length, or one back in time, gets no
// call rather than a division by zero, and a change beyond 64 bits is held to its end.
template <typename OnSegment>
void WalkSegments(const CInternalData& data, OnSegment&& onSegment) {
  const int count = data.m_Reference.GetValuesCount();
  const bool fixed = data.m_Reference.GetType() == VT_FIXED;
  const contour::InternalValues times(data.m_Time);
  const contour::InternalValues references(data.m_Reference);
  std::int64_t previousTime = TimeToUnits(times[0]);
  std::int64_t previousReference = ReferenceToFixed(references[0], fixed);
  for (int k = 1; k < count; ++k) {
    const std::int64_t time = TimeToUnits(times[k]);
    const std::int64_t reference = ReferenceToFixed(references[k], fixed);
    const std::int64_t units = time - previousTime;
    previousTime = time;
    if (units <= 0) {
      previousReference = reference;
      continue;
    }
    std::int64_t change = 0;
    if (__builtin_sub_overflow(reference, previousReference, &change)) {
      change = reference > previousReference ? INT64_MAX : INT64_MIN;
    }
    previousReference = reference;
    onSegment(units, change);
  }
}

}  // namespace contour
