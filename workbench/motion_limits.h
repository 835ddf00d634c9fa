// Speed, acceleration and jerk limits judged on a motion's points as the drive reaches them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/motion_points.h"
#include "workbench/replay.h"

class CQX_Setup;

namespace contour::workbench {

// The relative amount by which a value may pass its limit and still be at it: a limit met exactly
// in decimal units (180000 deg/s^2 for one count per ms^2 at 2000 counts a turn) comes out of
// floating point a few parts in 10^16 above or below, which is no fault.
inline constexpr double kLimitSlack = 1e-9;

// What a limit bounds: the speed, the acceleration or the jerk. For a reference that is not a
// position (a speed, a current, a voltage) each is one derivative down: the speed limit bounds
// the reference itself, the acceleration limit its slope, the jerk limit the change of slope.
enum class LimitKind { kSpeed, kAcceleration, kJerk };

// The limits asked for, each in the reference's unit of the file per second to the power of its
// order; a limit not given is not judged.
struct MotionLimits {
  std::optional<double> speed;
  std::optional<double> acceleration;
  std::optional<double> jerk;

  [[nodiscard]] bool any() const { return speed || acceleration || jerk; }
};

// The derivatives of points (t_i, y_i), i = 0..N, t in seconds: the speed of each segment, the
// acceleration at each point and the jerk of each segment, with the motion at rest before the
// first point and after the last.
struct PointDerivatives {
  // speed[i] = (y_i - y_{i-1}) / (t_i - t_{i-1}) for i = 1..N; speed[0] is 0.
  std::vector<double> speed;
  // acceleration[i] = (speed[i+1] - speed[i]) / ((t_{i+1} - t_{i-1}) / 2), with
  // acceleration[0] = speed[1] / ((t_1 - t_0) / 2) and acceleration[N] = -speed[N] / ((t_N -
  // t_{N-1}) / 2).
  std::vector<double> acceleration;
  // jerk[i] = (acceleration[i] - acceleration[i-1]) / (t_i - t_{i-1}) for i = 1..N; jerk[0] is
  // 0. The jerks before the first point and after the last are apart, in startJerk and endJerk.
  std::vector<double> jerk;
  double startJerk = 0;
  double endJerk = 0;
};

// One point or segment over a limit: its kind, the index of the point (of its end point for a
// segment), the point's time in the motion's time unit, and the value and the limit, both in the
// reference's unit per second to the power of the kind's order.
struct LimitFault {
  LimitKind kind = LimitKind::kSpeed;
  std::size_t point = 0;
  double time = 0;
  double value = 0;
  double limit = 0;
};

// Returns the name of a limit's kind as the reports give it ("speed", "acceleration", "jerk").
[[nodiscard]] const char* LimitKindName(LimitKind kind);

// Returns the order of a limit's kind for a motion's type: 1, 2, 3 for a position, one less for
// any other reference.
[[nodiscard]] int LimitOrder(LimitKind kind, int type);

// Returns the derivatives of points whose times (in seconds) increase strictly; fewer than two
// points have none but the first speed and acceleration, which are 0.
[[nodiscard]] PointDerivatives Derivatives(const std::vector<double>& seconds,
                                           const std::vector<double>& values);

// Returns every point and segment of (t_i, y_i) over a limit (by more than kLimitSlack of it), in
// the order of the points and, at one point, of the kinds. The values are those of order 1..3 for a
// position and 0..2 for any other reference (referenceIsPosition false); times are given as the
// caller's times[].
[[nodiscard]] std::vector<LimitFault> JudgeLimits(const std::vector<double>& seconds,
                                                  const std::vector<double>& values,
                                                  const std::vector<double>& times,
                                                  bool referenceIsPosition,
                                                  const MotionLimits& limits);

// A motion's points as the code reaches them: their times in seconds and in the motion's time
// unit, and their references in the motion's reference unit.
struct ReachedPoints {
  std::vector<double> seconds;
  std::vector<double> values;
  std::vector<double> times;
};

// Returns the motion's points as the code reaches them: at each point's whole time unit, the
// reference its rule converts (or, with a replay, the replayed reference there).
[[nodiscard]] ReachedPoints PointsAsReached(const MotionPoints& points, double secondsPerUnit,
                                            const Replay* replay = nullptr);

// Returns the seconds one whole time unit of the setup lasts: its sampling period.
[[nodiscard]] double SecondsPerUnit(const CQX_Setup& setup);

// Judges the motion's points as the code reaches them (PointsAsReached), in the motion's units.
[[nodiscard]] std::vector<LimitFault> JudgeMotionLimits(const MotionPoints& points,
                                                        double secondsPerUnit,
                                                        const MotionLimits& limits,
                                                        const Replay* replay = nullptr);

// Returns the message for a limit's text whose number cannot be read, whatever the motion's units
// (not a plain decimal number at its start, or one beyond the range of numbers); empty when the
// number can be read, its unit being the motion's to judge (ParseLimit).
[[nodiscard]] std::string LimitTextProblem(std::string_view text);

// Reads a limit as the command line and Python give it: a plain decimal number, 0 or more, in
// the reference's unit of the file per second to the power of order, or followed by a unit the
// setup knows: a unit of the reference's variable, then for an order of 1 or more "/" and a unit
// of time with the order as its power ("2000rot/s2", "3.5deg/ms^2", "100rpm/s"). Puts the value
// in the file's reference unit per second^order into value; returns an empty string, or the
// message that says what is wrong.
[[nodiscard]] std::string ParseLimit(std::string_view text, int order, const CQX_Setup& setup,
                                     const MotionPoints& points, double& value);

}  // namespace contour::workbench
