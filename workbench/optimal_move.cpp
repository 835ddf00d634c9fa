// The continuous time-optimal rest-to-rest move under speed, acceleration and jerk limits.
#include "workbench/optimal_move.h"

#include <algorithm>
#include <cmath>

namespace contour::workbench {

namespace {

// The phases from rest to a peak speed and back to no acceleration, as fast as the limits allow.
std::vector<MovePhase> SpeedUp(double peak, double maxAcceleration, std::optional<double> maxJerk) {
  if (!maxJerk) {
    return {{peak / maxAcceleration, maxAcceleration, 0}};
  }
  const double jerk = *maxJerk;
  // With the acceleration limit reached, the acceleration holds between its rise and its fall;
  // below it, the rise meets the fall.
  if (peak * jerk >= maxAcceleration * maxAcceleration) {
    const double rise = maxAcceleration / jerk;
    return {{rise, 0, jerk},
            {peak / maxAcceleration - rise, maxAcceleration, 0},
            {rise, maxAcceleration, -jerk}};
  }
  const double rise = std::sqrt(peak / jerk);
  return {{rise, 0, jerk}, {rise, jerk * rise, -jerk}};
}

// The length of the phases of SpeedUp, and the distance they cover: the speed rises
// symmetrically, so its average is half the peak.
double SpeedUpDuration(const std::vector<MovePhase>& phases) {
  double duration = 0;
  for (const MovePhase& phase : phases) {
    duration += phase.duration;
  }
  return duration;
}

double SpeedUpDistance(double peak, double maxAcceleration, std::optional<double> maxJerk) {
  return peak / 2 * SpeedUpDuration(SpeedUp(peak, maxAcceleration, maxJerk));
}

// Advances a state over time t of a phase.
MoveState Advance(MoveState state, const MovePhase& phase, double t) {
  const double a = phase.acceleration;
  const double j = phase.jerk;
  state.position += state.speed * t + a * t * t / 2 + j * t * t * t / 6;
  state.speed += a * t + j * t * t / 2;
  state.acceleration = a + j * t;
  return state;
}

}  // namespace

OptimalMove::OptimalMove(double distance, double maxSpeed, double maxAcceleration,
                         std::optional<double> maxJerk)
    : m_dDistance(distance) {
  if (distance <= 0) {
    return;
  }
  // The peak speed: the speed limit when the move is long enough to reach it, else the speed at
  // which speeding up and slowing down cover the distance between them, found by halving (the
  // distance of a speed-up grows with its peak).
  double peak = maxSpeed;
  double cruise = 0;
  if (2 * SpeedUpDistance(maxSpeed, maxAcceleration, maxJerk) <= distance) {
    cruise = (distance - 2 * SpeedUpDistance(maxSpeed, maxAcceleration, maxJerk)) / maxSpeed;
  } else {
    double low = 0;
    double high = maxSpeed;
    for (int k = 0; k < 200 && low < high; ++k) {
      const double middle = (low + high) / 2;
      if (middle <= low || middle >= high) {
        break;
      }
      (2 * SpeedUpDistance(middle, maxAcceleration, maxJerk) <= distance ? low : high) = middle;
    }
    peak = low;
  }
  const std::vector<MovePhase> up = SpeedUp(peak, maxAcceleration, maxJerk);
  for (const MovePhase& phase : up) {
    m_Phases.push_back(phase);
  }
  if (cruise > 0) {
    m_Phases.push_back({cruise, 0, 0});
  }
  // Slowing down mirrors speeding up: the same phases in turn, their accelerations of the
  // other sign.
  for (auto phase = up.rbegin(); phase != up.rend(); ++phase) {
    m_Phases.push_back(
        {phase->duration, -(phase->acceleration + phase->jerk * phase->duration), phase->jerk});
  }
}

double OptimalMove::Duration() const {
  return SpeedUpDuration(m_Phases);
}

MoveState OptimalMove::At(double t) const {
  MoveState state;
  if (t <= 0 || m_Phases.empty()) {
    return state;
  }
  if (t >= Duration()) {
    return {m_dDistance, 0, 0};
  }
  for (const MovePhase& phase : m_Phases) {
    if (t <= phase.duration) {
      return Advance(state, phase, t);
    }
    state = Advance(state, phase, phase.duration);
    t -= phase.duration;
  }
  // At rest at the distance, which the sum of the phases reaches up to rounding.
  return {m_dDistance, 0, 0};
}

}  // namespace contour::workbench
