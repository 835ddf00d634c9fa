// The repair of a point list that the check refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "workbench/simplify.h"

namespace contour::workbench {

// One point of a repaired list: a point of the original list, or one put on the straight line
// of a long step.
struct RepairedPoint {
  // The index of the original point; for an inserted point, the index of the point that ends
  // the step it splits.
  std::size_t source = 0;
  bool inserted = false;
  // The point in whole time units and signed 16.16.
  std::int64_t time = 0;
  std::int64_t reference = 0;
};

// What was done to one point, or what could not be done.
struct RepairNote {
  // The index of the original point the note is about.
  std::size_t point = 0;
  std::string message;
};

// The outcome of a repair.
struct Repair {
  std::vector<RepairedPoint> points;
  // The repairs made: merged times and split steps.
  std::vector<RepairNote> repairs;
  // What cannot be repaired; the list is then not to be written.
  std::vector<RepairNote> faults;

  [[nodiscard]] bool ok() const { return faults.empty(); }
};

// Repairs a list of converted points (times in whole units, references in 16.16) so that it
// passes the point check: two points in the same time unit are merged, the later kept (the
// first point, where the motion starts, is always kept); a step longer than 65535 units is split
// by the fewest points on the straight line between its ends, each rounded to a multiple of
// precision steps (1 for a 16.16 reference, 65536 for a whole-number one) such that every piece
// passes the slope rule. A time that goes backward, a slope too sharp (with the shortest step at
// which it would pass) and a list left with fewer than 2 points are faults.
[[nodiscard]] Repair RepairTrajectory(const FixedTrajectory& trajectory, std::int64_t precision);

}  // namespace contour::workbench
