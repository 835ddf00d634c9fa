// The segment rule: a change of reference split into whole 16.16 increments.
#include "codegen/segment_rule.h"

namespace contour {

Segment SplitSegment(std::int64_t units, std::int64_t change) {
  Segment segment;
  const std::int64_t quotient = change / units;
  const std::int64_t remainder = change % units;
  if (remainder == 0) {
    segment.count = units;
    segment.increment = quotient;
    return segment;
  }
  // With the increment rounded away from zero, n increments overshoot the change by
  // e = n*a - D, which is n - r for a rising segment and -n - r for a falling one.
  const std::int64_t increment = remainder > 0 ? quotient + 1 : quotient - 1;
  const std::int64_t overshoot = remainder > 0 ? units - remainder : -units - remainder;
  segment.count = units - 1;
  segment.increment = increment;
  segment.hasClosingStep = true;
  segment.closing = increment - overshoot;
  return segment;
}

}  // namespace contour
