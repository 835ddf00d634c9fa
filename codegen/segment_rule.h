// The segment rule: one segment as drive commands that land exactly on its end.
#pragma once

#include <cstdint>

namespace contour {

// One segment as drive commands: count units of the increment, then, when hasClosingStep is
// set, one unit of closing. Increments are 16.16 fixed-point steps per time unit.
struct Segment {
  std::int64_t count = 0;
  std::int64_t increment = 0;
  bool hasClosingStep = false;
  std::int64_t closing = 0;
};

// Splits a change of reference over a number of time units (at least 1) into whole 16.16
// increments that add up exactly to the change: the increment is the change per unit rounded
// away from zero, and a closing step of one unit takes up what the other units overshot.
// Computed in integer arithmetic, without overflow for any change.
[[nodiscard]] Segment SplitSegment(std::int64_t units, std::int64_t change);

}  // namespace contour
