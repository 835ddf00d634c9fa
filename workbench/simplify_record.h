// The simplification of a record's points within a tolerance or to a count, as every front end
// runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codegen/segment_lines.h"
#include "model/internal_data.h"
#include "workbench/motion_limits.h"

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
  // With free and a tolerance, the speed, acceleration and jerk limits that the points placed
  // hold by the definitions on points, in the reference's unit of the file per second to the
  // power of their order (one less for a reference that is not a position).
  MotionLimits limits;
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
  // Within limits: the fewest points that the tolerance alone allows, as far as the search of
  // free points finds them (0 when it finds none); the best evenly spaced choice of the motion's
  // points that holds the same tolerance and limits (every evenlyEvery-th point, in
  // evenlySegments segments; 0 when none does), and whether the points placed are that choice;
  // and the largest speed, acceleration and jerk of the points placed, as the limits judge them.
  bool limited = false;
  int type = 0;
  std::size_t unlimitedPoints = 0;
  std::size_t evenlyEvery = 0;
  std::size_t evenlySegments = 0;
  bool evenly = false;
  double peakSpeed = 0;
  double peakAcceleration = 0;
  double peakJerk = 0;

  [[nodiscard]] bool ok() const { return error.empty() && checkError.empty(); }
};

// The message for a request that cannot be met whatever the motion: a count below 2 or a
// tolerance that is not finite, or limits without free and a tolerance; empty when the request
// can be run. A negative tolerance is the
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
// as given; with limits, the points placed also hold them, in no more segments than the best
// evenly spaced choice of the motion's points within the same tolerance and limits, and limits
// that no points found hold are refused, naming the limit and the point. The points must pass the
// point check first; when they do not, or when the search refuses, the record is left as it was.
[[nodiscard]] SimplifyReport SimplifyRecord(CInternalData& data, const SimplifyRequest& request);

}  // namespace contour::workbench
