// The rest-to-rest move of the least time under limits of speed, acceleration and jerk, in
// continuous time: the profile that the drive's grid of points is laid on.
#pragma once

#include <optional>
#include <vector>

namespace contour::workbench {

// One phase of a move: it lasts duration, starts with an acceleration and changes it at a
// constant jerk.
struct MovePhase {
  double duration = 0;
  double acceleration = 0;
  double jerk = 0;
};

// Where a move is at one time: its position, speed and acceleration.
struct MoveState {
  double position = 0;
  double speed = 0;
  double acceleration = 0;
};

// A move from rest at 0 to rest at a distance, as phases of constant jerk (of constant
// acceleration without a jerk limit), in whatever units the limits are given in.
class OptimalMove {
 public:
  // Plans the move of the least time over distance (0 or more) with the speed, the
  // acceleration and, when given, the jerk at most their limits (each more than 0).
  OptimalMove(double distance, double maxSpeed, double maxAcceleration,
              std::optional<double> maxJerk);

  // Returns the move's duration.
  [[nodiscard]] double Duration() const;

  // Returns where the move is at time t; before 0 at rest at 0, after the end at rest at the
  // distance.
  [[nodiscard]] MoveState At(double t) const;

  // Returns the phases in order.
  [[nodiscard]] const std::vector<MovePhase>& Phases() const { return m_Phases; }

 private:
  double m_dDistance = 0;
  std::vector<MovePhase> m_Phases;
};

}  // namespace contour::workbench
