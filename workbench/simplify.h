// The simplification of a point list within a tolerance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"

namespace contour::workbench {

// A point list as the segment rule sees it: whole time units, strictly increasing by at most
// 65535 a step, and signed 16.16 references.
struct FixedTrajectory {
  std::vector<std::int64_t> times;
  std::vector<std::int64_t> references;
};

// How the kept points are searched for.
enum class SimplifySearch {
  // The fewest points when the exact search's work stays within a budget, else the greedy one.
  kAuto,
  // The fewest points that meet the tolerance: a shortest path over the feasible segments.
  kFewest,
  // From each kept point, the farthest point that a segment can reach.
  kGreedy,
};

// What to simplify with: the segment rule whose code the drive executes, and the search.
struct SimplifyOptions {
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  SimplifySearch search = SimplifySearch::kAuto;
};

// The outcome of a simplification.
struct Simplification {
  // Empty on success; otherwise why nothing was kept, naming the point or the value at fault.
  std::string error;
  // The indices of the kept points, ascending, the first and the last always among them.
  std::vector<std::size_t> kept;
  // The tolerance met, in 16.16 steps.
  std::int64_t tolerance = 0;
  // The largest distance, in 16.16 steps, between the replayed reference and a point's
  // reference at that point's time, and the point where it is reached.
  std::int64_t largestDeviation = 0;
  std::size_t deviationPoint = 0;
  // Whether the kept points are the fewest possible (the exact search ran to its end).
  bool fewest = false;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Keeps the fewest points it can such that the drive's execution of the kept points' code, by
// the rule and replayed in exact integer 16.16 arithmetic, is within tolerance steps of every
// point's reference at that point's time. The kept points are reached exactly.
[[nodiscard]] Simplification SimplifyWithin(const FixedTrajectory& trajectory,
                                            std::int64_t tolerance,
                                            const SimplifyOptions& options = {});

// Finds the smallest tolerance, a whole multiple of precision steps, whose simplification keeps
// at most maxPoints points, and returns that simplification; an error when even the loosest
// tolerance keeps more, because the time-step limit needs them.
[[nodiscard]] Simplification SimplifyToCount(const FixedTrajectory& trajectory,
                                             std::size_t maxPoints, std::int64_t precision,
                                             const SimplifyOptions& options = {});

// Returns the number of SEG lines that the rule writes for the kept points' segments.
[[nodiscard]] std::int64_t CountSegmentLines(const FixedTrajectory& trajectory,
                                             const std::vector<std::size_t>& kept,
                                             codegen::SegmentRule rule);

}  // namespace contour::workbench
