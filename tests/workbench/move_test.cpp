// Tests of move: the refusals with their inputs and words, the move of no distance, a backward
// move as the mirror of the forward one, and a move that keeps to its profile where two points
// would hold every limit by the definitions alone.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/move.h"

namespace contour::workbench {
namespace {

// A request: its type, distance and unit, its limits (none where not given) and tolerance, and
// the input, the kind and the words of its refusal.
struct Refused {
  const char* name;
  int type;
  double distance;
  const char* unit;
  std::optional<double> speed;
  std::optional<double> acceleration;
  std::optional<double> jerk;
  std::optional<double> tolerance;
  MoveInput input;
  bool usage;
  const char* message;
};

class MoveRefusals : public testing::TestWithParam<Refused> {};

TEST_P(MoveRefusals, NameTheInputAndSayWhy) {
  const Refused& c = GetParam();
  MotionRecord record("default");
  MoveRequest request;
  request.type = c.type;
  request.distance = c.distance;
  request.referenceUnit = c.unit;
  request.limits.speed = c.speed;
  request.limits.acceleration = c.acceleration;
  request.limits.jerk = c.jerk;
  request.tolerance = c.tolerance;
  const MoveReport report = MakeMove(record, request);
  EXPECT_EQ(report.error, c.message);
  EXPECT_EQ(report.input, c.input);
  EXPECT_EQ(report.usage, c.usage);
}

constexpr std::optional<double> kNone;

INSTANTIATE_TEST_SUITE_P(
    Requests, MoveRefusals,
    testing::Values(
        Refused{"no_speed_limit", 0, 360, "deg", kNone, 7200, kNone, kNone, MoveInput::kSpeed, true,
                "a move needs a speed limit"},
        Refused{"no_acceleration_limit", 0, 360, "deg", 1000, kNone, kNone, kNone,
                MoveInput::kAcceleration, true, "a move needs an acceleration limit"},
        Refused{"speed_limit_of_0", 0, 360, "deg", 0, 7200, kNone, kNone, MoveInput::kSpeed, true,
                "the limit is 0; a move needs a limit above 0"},
        Refused{"acceleration_limit_of_0", 0, 360, "deg", 1000, 0, kNone, kNone,
                MoveInput::kAcceleration, true, "the limit is 0; a move needs a limit above 0"},
        Refused{"jerk_limit_of_0", 0, 360, "deg", 1000, 7200, 0, kNone, MoveInput::kJerk, true,
                "the limit is 0; a move needs a limit above 0"},
        Refused{"distance_between_two_counts", 0, 1, "deg", 1000, 7200, kNone, kNone,
                MoveInput::kDistance, true,
                "1 deg is 5.555555556 IU, between two whole counts of TPOS: 0.9 deg and 1.08 "
                "deg"},
        Refused{"speed_between_two_steps", 1, 1e-6, "rpm", 1000, 7200, kNone, kNone,
                MoveInput::kDistance, true,
                "1e-06 rpm is 3.333333333e-08 IU, between two 2^-16 steps of TSPD: 0 rpm and "
                "0.0004577636719 rpm"},
        Refused{"distance_beyond_the_variable", 0, 2e6, "rot", 1000, 7200, kNone, kNone,
                MoveInput::kDistance, true,
                "2000000 rot is outside the limits of TPOS, -1073741.824 to 1073741.823 rot"},
        Refused{"distance_not_finite", 0, NAN, "deg", 1000, 7200, kNone, kNone,
                MoveInput::kDistance, true, "nan is not finite"},
        Refused{"tolerance_below_0", 0, 360, "deg", 1000, 7200, kNone, -0.5, MoveInput::kTolerance,
                true, "-0.5 is not a number of 0 or more"},
        Refused{"ramp_over_its_speed_limit", 1, 600, "rpm", 500, 3000, kNone, kNone,
                MoveInput::kDistance, false,
                "the speed 600 rpm that the ramp reaches is over the limit 500 rpm"},
        Refused{"speed_beyond_the_drive", 0, 360, "deg", 1e10, 7200, kNone, kNone,
                MoveInput::kSpeed, false,
                "the speed limit 1e+10 deg/s is beyond the steepest segment the drive takes, "
                "5898239.997 deg/s"},
        Refused{"a_torque", 2, 1, "A", 1, 1, kNone, kNone, MoveInput::kType, true,
                "a move is of type position or speed"},
        Refused{"unknown_unit", 0, 360, "furlong", 1, 1, kNone, kNone, MoveInput::kUnit, true,
                "\"furlong\" is not a unit of TPOS (IU, rot, deg, rad)"},
        Refused{"longer_than_a_motion", 0, 1e9, "IU", 0.001, 1, kNone, kNone, MoveInput::kNone,
                false,
                "the move takes 1e+15 time units at the least, beyond the longest motion, "
                "2147483647 units"},
        // No point can lie on the profile at every unit of its curve.
        Refused{"no_room_at_all", 0, 1000, "IU", 100000, 1e6, kNone, 0, MoveInput::kTolerance,
                false,
                "no motion on the grid within 0 IU of the time-optimal profile holds every "
                "limit in at most 69 units (1.02 x the optimum 63.25 units + 5): whole counts "
                "leave the limits too little room; a larger tolerance gives them more"},
        // A jerk of 28 turns a second cubed changes the acceleration by a few thousandths of a
        // count per unit squared over a step: whole counts cannot make that, even with the
        // default tolerance widened 16 times.
        Refused{"jerk_too_fine_for_whole_counts", 0, 8205, "IU", 114140, 95604.6, 55494.3, kNone,
                MoveInput::kTolerance, false,
                "no motion on the grid within 4 to 64 IU of the time-optimal profile holds the "
                "jerk limit in at most 1717 units (1.02 x the optimum 1678.78 units + 5): whole "
                "counts leave the jerk too little room; a larger tolerance gives it more"}),
    [](const auto& c) { return std::string(c.param.name); });

// Makes the move of the request into a new record and returns its points as the code reaches
// them; fails the test when the move is refused.
MotionPoints Moved(const MoveRequest& request, MoveReport& report) {
  MotionRecord record("default");
  report = MakeMove(record, request);
  EXPECT_TRUE(report.ok()) << report.error;
  return LoadRecord(record.data, {.translate = false}).points;
}

TEST(Move, OfNoDistanceRestsForOneUnit) {
  MoveRequest request;
  request.distance = 0;
  request.limits.speed = 1000;
  request.limits.acceleration = 1000;
  request.limits.jerk = 1000;
  MoveReport report;
  const MotionPoints m = Moved(request, report);
  EXPECT_EQ(m.unitTimes, (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(m.fixedReferences, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(report.optimum, 0);
}

TEST(Move, BackwardIsTheForwardMoveMirrored) {
  MoveRequest request;
  request.distance = 1.5;
  request.referenceUnit = "rot";
  request.limits.speed = 20;
  request.limits.acceleration = 400;
  request.limits.jerk = 40000;
  MoveReport forwardReport;
  const MotionPoints forward = Moved(request, forwardReport);
  request.distance = -1.5;
  MoveReport backwardReport;
  const MotionPoints backward = Moved(request, backwardReport);
  EXPECT_EQ(backward.unitTimes, forward.unitTimes);
  ASSERT_EQ(backward.fixedReferences.size(), forward.fixedReferences.size());
  for (std::size_t k = 0; k < forward.fixedReferences.size(); ++k) {
    EXPECT_EQ(backward.fixedReferences[k], -forward.fixedReferences[k]) << "point " << k;
  }
  EXPECT_EQ(backward.fixedReferences.back(), -3000 * 65536);
}

// The two points (0, 0) and (T, D) hold every limit by the definitions once T is long enough,
// while the drive jumps to the chord's speed at once; a move follows its profile instead.
TEST(Move, FollowsItsProfileWhereTwoPointsWouldHoldTheLimits) {
  MoveRequest request;
  request.distance = 2000;
  request.referenceUnit = "IU";
  request.limits.speed = 100000;
  request.limits.acceleration = 1e6;
  MoveReport report;
  const MotionPoints m = Moved(request, report);
  // The profile is a triangle of speed over 2 sqrt(D / A) = 89.4 units.
  EXPECT_NEAR(report.optimum, 89.44, 0.01);
  std::vector<double> seconds;
  for (const std::int64_t t : m.unitTimes) {
    seconds.push_back(static_cast<double>(t) * 0.001);
  }
  const std::vector<double> twoTimes = {0, seconds.back()};
  const std::vector<double> twoValues = {0, 2000};
  EXPECT_TRUE(JudgeLimits(twoTimes, twoValues, twoTimes, true, request.limits).empty());
  EXPECT_GT(m.unitTimes.size(), 2u);
  EXPECT_LE(report.deviation, 4);
}

}  // namespace
}  // namespace contour::workbench
