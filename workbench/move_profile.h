// The continuous profile that a move's points follow: the time-optimal rest-to-rest move under
// the limits, slowed down to end on a whole time unit.
#pragma once

#include <cstdint>
#include <optional>

#include "workbench/optimal_move.h"

namespace contour::workbench {

// A rest-to-rest profile from 0 to a distance in 16.16 steps over time units: the time-optimal
// move under limits of the first, second and (optionally) third order, or, with no limit of the
// second order, the straight ramp at the limit of the first; its time stretched so that it ends
// at a whole unit.
class MoveProfile {
 public:
  // Plans the profile over distance (0 or more) with each limit more than 0, in steps per unit
  // to the power of its order; it has no end until Stretch gives it one.
  MoveProfile(double distance, double firstOrder, std::optional<double> secondOrder,
              std::optional<double> thirdOrder);

  // Returns the duration in units of the time-optimal profile under the limits.
  [[nodiscard]] double Optimum() const { return m_dOptimum; }

  // Slows the profile down evenly so that it ends at units (at least its optimum, and more than
  // 0): its speed falls by optimum / units, its acceleration by the square of that, its jerk by
  // the cube.
  void Stretch(std::int64_t units);

  // Returns the whole number of units at which the profile ends.
  [[nodiscard]] std::int64_t End() const { return m_nEnd; }

  // Returns where the stretched profile is at time t in units: before 0 at rest at 0, after its
  // end at rest at the distance.
  [[nodiscard]] MoveState At(double t) const;

 private:
  double m_dDistance = 0;
  std::optional<OptimalMove> m_Move;
  double m_dOptimum = 0;
  std::int64_t m_nEnd = 0;
};

}  // namespace contour::workbench
