// The simplification of a record's points within a tolerance or to a count, as every front end
// runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codegen/segment_lines.h"
#include "model/internal_data.h"

namespace contour::workbench {

// What to simplify to: a tolerance in the reference's unit of the file (0 or more), or the most
// points to keep (2 or more), and the segment rule whose code is replayed.
struct SimplifyRequest {
  std::optional<double> tolerance;
  std::optional<std::size_t> maxPoints;
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  // Place the points freely on the grid (whole units of the motion's times, references on the
  // variable's precision) instead of keeping a subset of the points.
  bool free = false;
};

// What a simplification of a record did, or why it did nothing.
struct SimplifyReport {
  // Why nothing was kept (the search's refusal); empty on success and when the check failed.
  std::string error;
  // The point check's message when the points fail it, and the index of the point at fault; the
  // record is then left as it was.
  std::string checkError;
  std::size_t checkIndex = 0;
  // The point at fault named for a message (its index, time and reference in the file's units).
  std::string checkPoint;
  // The points kept and the points before.
  std::size_t kept = 0;
  std::size_t total = 0;
  // Whether the kept points are the fewest possible, not the greedy search's.
  bool fewest = false;
  // Whether the points were placed freely rather than kept.
  bool free = false;
  // The SEG lines that the rule writes for every point before and for the kept points.
  std::int64_t linesBefore = 0;
  std::int64_t linesAfter = 0;
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  // The largest deviation of the replayed reference from a point's reference, in the reference's
  // unit of the file, and the point where it is reached, named for a message.
  double largestDeviation = 0;
  std::string deviationPoint;
  // The unit of the references.
  std::string unit;
  // For a count: the smallest tolerance that keeps at most that many points, as a value of the
  // file's unit that reads back to at least the same 16.16 steps.
  std::optional<double> smallestTolerance;

  [[nodiscard]] bool ok() const { return error.empty() && checkError.empty(); }
};

// The message for a request that cannot be met whatever the motion: a count below 2 or a
// tolerance that is not finite; empty when the request can be run. A negative tolerance is the
// caller's to refuse, in the words of its own arguments.
[[nodiscard]] std::string SimplifyRequestProblem(const SimplifyRequest& request);

// Returns a tolerance in the reference's unit as whole 16.16 steps, rounded down so that the
// bound is never looser than asked (after a value within rounding noise of a whole step is taken
// as that step); a tolerance so large that any larger one keeps as few points is held there.
[[nodiscard]] std::int64_t ToleranceSteps(double tolerance, double referenceToIU);

// Keeps the fewest of the record's points whose code, replayed exactly by the rule, stays within
// the tolerance of every point (or within the smallest tolerance that keeps at most maxPoints),
// and reports what it kept. With free, the points are placed instead: the fewest points at the
// motion's times, with references anywhere on the variable's precision, the first and the last
// as given. The points must pass the point check first; when they do not, or
// when the search refuses, the record is left as it was.
[[nodiscard]] SimplifyReport SimplifyRecord(CInternalData& data, const SimplifyRequest& request);

}  // namespace contour::workbench
