// The shortest rest-to-rest move within limits: points on the drive's grid that follow the
// continuous time-optimal profile within a tolerance and hold every limit by the definitions on
// points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/move_profile.h"

class CQX_Setup;

namespace contour::workbench {

// The tolerance of a move when none is given, in 16.16 steps: 4 whole counts for a whole-number
// reference (a position), 1/64 of an internal unit (1024 steps of 2^-16) for a 16.16 one (a
// speed), whose ramps within a few steps of 2^-16 would need a point nearly every unit. Where no
// motion within it holds the limits, it is widened by doubling, up to 16 times.
inline constexpr std::int64_t kMoveWholeToleranceSteps = 4 * 65536;
inline constexpr std::int64_t kMoveFixedToleranceSteps = 1024;

// The duration a move may take at most: this many times the continuous optimum, plus
// kMoveSlackUnits time units.
inline constexpr double kMoveDurationFactor = 1.02;
inline constexpr double kMoveSlackUnits = 5;

// What a move is asked for: its type (Position or Speed), the distance (for Speed, the speed the
// ramp reaches) in the reference unit, the limits in that unit per second to the power of their
// order (one less for Speed), and the tolerance in that unit, none for kMoveToleranceSteps.
struct MoveRequest {
  int type = 0;
  double distance = 0;
  std::string referenceUnit;
  MotionLimits limits;
  std::optional<double> tolerance;
};

// The input a refusal is about, so that each front end names it its own way.
enum class MoveInput { kNone, kType, kUnit, kDistance, kTolerance, kSpeed, kAcceleration, kJerk };

// What a move made, or why it made none.
struct MoveReport {
  // Empty when the record holds the move; otherwise the refusal, about input.
  std::string error;
  MoveInput input = MoveInput::kNone;
  // Whether the refusal is of a value that cannot be (a usage error) rather than of a move that
  // the limits do not allow.
  bool usage = false;
  // The units of the motion written.
  std::string timeUnit;
  std::string referenceUnit;
  std::size_t points = 0;
  // The move's duration in whole units, and the continuous optimum under the limits and the
  // most it may take, in units.
  std::int64_t duration = 0;
  double optimum = 0;
  double bound = 0;
  // One unit in the motion's time unit.
  double unitInTime = 0;
  // The tolerance in 16.16 steps and in the reference unit; the largest distance of the executed
  // reference from the profile, in the reference unit, and the unit where it is.
  std::int64_t toleranceSteps = 0;
  double tolerance = 0;
  // Whether the default tolerance was widened, none being given, because the limits needed it.
  bool widened = false;
  double deviation = 0;
  std::int64_t deviationUnit = 0;
  // The profile the points follow, in 16.16 steps over units, from 0 to the distance's
  // magnitude (the motion runs it backward for a distance below 0).
  std::optional<MoveProfile> profile;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Returns the units of a move of the type for the setup (its reference variable's unit named, or
// its default), as the reading of its limits takes them; an error for a type the setup does not
// offer or a unit the variable lacks.
[[nodiscard]] std::string MoveUnits(CQX_Setup& setup, int type, const std::string& referenceUnit,
                                    MotionPoints& units);

// Plans the move into the record, as a motion from rest at 0 to rest at exactly the distance:
// points at whole units and on the reference's grid, the executed reference within the
// tolerance of the time-optimal profile slowed to the move's duration, every limit held on the
// points, the duration at most the bound, the points as few as the search reaches.
[[nodiscard]] MoveReport MakeMove(MotionRecord& record, const MoveRequest& request);

}  // namespace contour::workbench
