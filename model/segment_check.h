// The limits of one segment of the point list: its length in time units and its slope.
#pragma once

#include <cmath>
#include <cstdint>

// What breaks the limits of one segment of the point list: its length, or its slope.
enum class SegmentFault { kNone, kTimeStep, kSlope };

// The longest segment in time units.
inline constexpr std::int64_t kMaxSegmentUnits = 65535;
// The steepest slope in 16.16 units per time unit: the increment must fit a signed 32-bit number.
inline constexpr double kMaxSegmentSlope = 2147483647.0;

// Tests the segment from (previousTime, previousReference) to (time, reference), times in whole
// units and references in 16.16: first its length (1 to kMaxSegmentUnits units), then its slope.
// The point check and the host program's full check share it, so they cannot disagree.
[[nodiscard]] inline SegmentFault CheckSegment(std::int64_t previousTime, std::int64_t time,
                                               std::int64_t previousReference,
                                               std::int64_t reference) {
  const std::int64_t n = time - previousTime;
  if (n <= 0 || n > kMaxSegmentUnits) {
    return SegmentFault::kTimeStep;
  }
  std::int64_t change = 0;
  if (__builtin_sub_overflow(reference, previousReference, &change) ||
      std::abs(static_cast<double>(change) / static_cast<double>(n)) > kMaxSegmentSlope) {
    return SegmentFault::kSlope;
  }
  return SegmentFault::kNone;
}
