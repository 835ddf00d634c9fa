// The fewest points placed freely on the drive's grid whose code, by a segment rule, passes the
// gates of a trajectory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/line_search.h"

namespace contour::workbench {

// How the points may be placed: the segment rule whose code is replayed between them, and the
// step of the references they take (1 for a 16.16 reference, 65536 for whole counts).
struct FreePointsOptions {
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  std::int64_t precision = 1;
  // The most values of one gate that are tried as the start of a segment; a gate with more is
  // tried at that many values spread over it, and the points are then not proven the fewest.
  std::int64_t valuesPerGate = 512;
  // When not 0, each layer starts segments only from the values it reached at its last this
  // many gates, where the farthest segments start: much less work, and the points are then not
  // proven the fewest.
  std::size_t lastGates = 0;
  // When not 0, the search gives up with an error once its work passes this many units: the
  // gates its segments pass and the runs of values it merges. A caller that has a result
  // already keeps it rather than wait far longer than it planned.
  std::int64_t mostWork = 0;
};

// The points found, or why there are none.
struct FreePoints {
  std::string error;
  // The gates at whose times the points lie, their times (whole units from the first gate) and
  // their 16.16 references, the first and the last those of the first and the last gate.
  std::vector<std::size_t> gates;
  std::vector<std::int64_t> times;
  std::vector<std::int64_t> references;
  // Whether every value of every gate was tried, so that the points are the fewest possible.
  bool fewest = true;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Finds the fewest points, each at the time of a gate and with a reference on the precision's
// grid inside that gate, whose code by the rule (each segment to its end exactly, the rule's
// rounding and closing step included) replays inside every gate it passes: a breadth-first
// search over the values reached with k segments at every gate. The first and the last gate
// must be single values on the grid, at most 65535 units apart from one gate to the next.
[[nodiscard]] FreePoints FewestFreePoints(const std::vector<Gate>& gates,
                                          const FreePointsOptions& options = {});

}  // namespace contour::workbench
