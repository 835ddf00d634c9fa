// Few points placed on the drive's grid within the gates of a trajectory that hold speed,
// acceleration and jerk limits by the definitions on points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "workbench/grid_path.h"
#include "workbench/line_search.h"

namespace contour::workbench {

// What the points are asked to keep: the gates of the motion's points (times from 0, 16.16
// references, the first and the last a single value on the grid), the motion's own references at
// them, the step of the grid the references take (1 for 16.16, 65536 for whole counts), the limits
// in 16.16 steps per unit to the power of their order (the reference limit on the reference
// itself, not on its change from the first point), and the work the search may do.
struct LimitedPointsRequest {
  std::vector<Gate> gates;
  std::vector<std::int64_t> references;
  std::int64_t precision = 1;
  GridLimits limits;
  std::int64_t work = 0;
  // Points that the caller found within the gates without the limits (the gates they lie at and
  // their references), such as the fewest free points; taken when they hold the limits too.
  std::vector<std::size_t> candidateGates;
  std::vector<std::int64_t> candidateReferences;
};

// The points found, or why there are none.
struct LimitedPoints {
  std::string error;
  // The gates at whose times the points lie, their times and their 16.16 references.
  std::vector<std::size_t> gates;
  std::vector<std::int64_t> times;
  std::vector<std::int64_t> references;
  // The best evenly spaced choice that holds the gates and the limits: every evenlyEvery-th of
  // the motion's points with its own reference, in evenlySegments segments; 0 when none does.
  std::size_t evenlyEvery = 0;
  std::size_t evenlySegments = 0;
  // Whether the points are that choice, the search having found none with fewer segments, or
  // the caller's candidate, which held the limits.
  bool evenly = false;
  bool candidate = false;
  // On a refusal, the kind of the limit that no points found hold (0 the reference, 1 the slope,
  // 2 the acceleration, 3 the jerk, as GridLimits orders them) and the first gate they do not
  // reach holding it.
  int failedOrder = -1;
  std::size_t failedGate = 0;
  // Whether the refusal is proven (no points at all hold the limit there) rather than the
  // search's, which has a budget.
  bool proven = false;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Returns the segments of the best evenly spaced choice of the motion's points (every k-th, the
// last always, each with its own reference) whose code by the module's segment rule passes every
// gate and whose points hold the limits, trying only choices of fewer than fewerThan segments;
// every is its k, 0 when none passes.
[[nodiscard]] std::size_t EvenlySpacedSegments(const LimitedPointsRequest& request,
                                               std::size_t fewerThan, std::size_t& every);

// Finds few points at the times of the gates whose code by the module's segment rule passes every
// gate, stays between two gates within the range of their values (widened by the rule's rounding),
// and holds every limit given: the caller's candidate when it holds them, else the depth-first
// search of FindGridPath; then the best evenly spaced choice when it has fewer segments. When
// neither holds the limits, the error says which limit the search could not hold (the first of
// reference, slope, acceleration and jerk that, added to those before it, leaves no points found)
// and the first gate that it reaches no more; a reference or slope limit that no points can hold
// is refused so, proven, before any search.
[[nodiscard]] LimitedPoints FindLimitedPoints(const LimitedPointsRequest& request);

}  // namespace contour::workbench
