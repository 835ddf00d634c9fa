// Tests of the limits: the speed, acceleration and jerk of small point lists computed by hand,
// the exact set of points over each limit, and the reading of limits with and without units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/setup.h"
#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"

namespace contour::workbench {
namespace {

// A point list and its derivatives worked out by hand.
struct DerivativeCase {
  const char* name;
  std::vector<double> t;
  std::vector<double> y;
  std::vector<double> speed;
  std::vector<double> acceleration;
  std::vector<double> jerk;
  double startJerk;
  double endJerk;
};

class DerivativeTable : public testing::TestWithParam<DerivativeCase> {};

TEST_P(DerivativeTable, AreTheHandComputedOnes) {
  const DerivativeCase& c = GetParam();
  const PointDerivatives d = Derivatives(c.t, c.y);
  ASSERT_EQ(d.speed.size(), c.speed.size());
  for (std::size_t i = 0; i < c.speed.size(); ++i) {
    EXPECT_DOUBLE_EQ(d.speed[i], c.speed[i]) << "speed " << i;
    EXPECT_DOUBLE_EQ(d.acceleration[i], c.acceleration[i]) << "acceleration " << i;
    EXPECT_DOUBLE_EQ(d.jerk[i], c.jerk[i]) << "jerk " << i;
  }
  EXPECT_DOUBLE_EQ(d.startJerk, c.startJerk);
  EXPECT_DOUBLE_EQ(d.endJerk, c.endJerk);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DerivativeTable,
    testing::Values(
        // Two points: one segment, at rest before and after it.
        DerivativeCase{"one_segment", {0, 4}, {0, 8}, {0, 2}, {1, -1}, {0, -0.5}, 0.25, 0.25},
        // Even steps: the inside acceleration is the change of speed over one step.
        DerivativeCase{
            "even_steps", {0, 1, 2}, {0, 1, 3}, {0, 1, 2}, {2, 1, -4}, {0, -1, -5}, 2, 4},
        // Uneven steps: the acceleration takes half of both neighbouring steps.
        DerivativeCase{"uneven_steps",
                       {0, 2, 3, 7},
                       {0, 4, 4, 0},
                       {0, 2, 0, -1},
                       {2, -2 / 1.5, -1 / 2.5, 0.5},
                       {0, (-2 / 1.5 - 2) / 2, -1 / 2.5 + 2 / 1.5, (0.5 + 1 / 2.5) / 4},
                       1,
                       -0.125}),
    [](const auto& c) { return std::string(c.param.name); });

// The kinds and points of faults, as (kind, point) in order.
using Faults = std::vector<std::pair<LimitKind, std::size_t>>;

Faults KindsAndPoints(const std::vector<LimitFault>& faults) {
  Faults out;
  for (const LimitFault& fault : faults) {
    out.emplace_back(fault.kind, fault.point);
  }
  return out;
}

TEST(JudgeLimits, FindsEveryPointOverEachLimitOfAPosition) {
  // Speeds 1 and 2; accelerations 2, 1, -4; jerks 2 (start), -1, -5, 4 (end).
  const std::vector<double> t = {0, 1, 2};
  const std::vector<double> y = {0, 1, 3};
  const std::vector<double> times = {0, 1000, 2000};
  MotionLimits limits;
  limits.speed = 1.5;
  limits.acceleration = 3;
  limits.jerk = 4.5;
  const std::vector<LimitFault> faults = JudgeLimits(t, y, times, true, limits);
  EXPECT_EQ(KindsAndPoints(faults),
            (Faults{{LimitKind::kSpeed, 2}, {LimitKind::kAcceleration, 2}, {LimitKind::kJerk, 2}}));
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[1].time, 2000);
  EXPECT_EQ(faults[1].value, -4);
  EXPECT_EQ(faults[1].limit, 3);
  // The jerks at the ends count, and a limit met exactly is no fault.
  limits = {};
  limits.jerk = 1.9;
  EXPECT_EQ(KindsAndPoints(JudgeLimits(t, y, times, true, limits)),
            (Faults{{LimitKind::kJerk, 0}, {LimitKind::kJerk, 2}, {LimitKind::kJerk, 2}}));
  limits.jerk = 5;
  EXPECT_TRUE(JudgeLimits(t, y, times, true, limits).empty());
}

TEST(JudgeLimits, JudgesAnotherReferenceOneDerivativeDown) {
  // A speed reference 0, 1, 3: its slopes 1 and 2, its changes of slope 2, 1, -4.
  const std::vector<double> t = {0, 1, 2};
  const std::vector<double> y = {0, 1, 3};
  MotionLimits limits;
  limits.speed = 2;
  limits.acceleration = 1;
  limits.jerk = 1.5;
  EXPECT_EQ(KindsAndPoints(JudgeLimits(t, y, t, false, limits)),
            (Faults{{LimitKind::kJerk, 0},
                    {LimitKind::kSpeed, 2},
                    {LimitKind::kAcceleration, 2},
                    {LimitKind::kJerk, 2}}));
}

TEST(JudgeMotionLimits, TakesThePointsInSecondsAndReportsTheMotionsTime) {
  MotionPoints m;
  m.type = 0;
  m.timeUnit = "ms";
  m.referenceUnit = "IU";
  m.unitTimes = {0, 10, 20};
  // 0, 10 and 30 counts in 16.16.
  m.fixedReferences = {0, 10 * 65536, 30 * 65536};
  MotionLimits limits;
  // 1000 and 2000 counts per second.
  limits.speed = 1500;
  const std::vector<LimitFault> faults = JudgeMotionLimits(m, 0.001, limits);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].point, 2u);
  EXPECT_EQ(faults[0].time, 20);
  EXPECT_DOUBLE_EQ(faults[0].value, 2000);
}

// One count per ms^2 at 2000 counts a turn is 180000 deg/s^2 exactly, but the degrees of a count
// and the seconds of a unit are not exact in floating point: a limit met exactly is no fault, a
// limit below it by a part in 10^8 is.
TEST(JudgeMotionLimits, ALimitMetExactlyInDecimalUnitsIsNoFault) {
  MotionPoints m;
  m.type = 0;
  m.timeUnit = "s";
  m.referenceUnit = "deg";
  m.timeToIU = 1000;
  m.referenceToIU = 2000.0 / 360.0;
  // The end of the imported one-turn move: speeds 0, 1, 1, 0 counts per unit near 2000 counts,
  // accelerations 0, 1, 0, -1, 0 counts per unit^2.
  m.unitTimes = {490, 491, 492, 493, 494};
  m.fixedReferences = {1998 * 65536, 1998 * 65536, 1999 * 65536, 2000 * 65536, 2000 * 65536};
  MotionLimits limits;
  limits.acceleration = 180000;
  EXPECT_TRUE(JudgeMotionLimits(m, 0.001, limits).empty());
  limits.acceleration = 179999.998;
  EXPECT_EQ(KindsAndPoints(JudgeMotionLimits(m, 0.001, limits)),
            (Faults{{LimitKind::kAcceleration, 1}, {LimitKind::kAcceleration, 3}}));
}

// A limit as given, its order, the motion's type and unit, and the value or the refusal.
struct LimitText {
  const char* name;
  const char* text;
  int order;
  int type;
  const char* unit;
  double value;
  const char* error;
};

class ParseLimitTable : public testing::TestWithParam<LimitText> {};

TEST_P(ParseLimitTable, ReadsTheValueOrSaysWhy) {
  const LimitText& c = GetParam();
  CQX_Setup setup = CQX_Setup::Load("default");
  MotionPoints m;
  m.type = c.type;
  m.referenceUnit = c.unit;
  const CQX_Variable variable = setup.VariableOrPlaceholder(c.type == 0 ? "TPOS" : "TSPD");
  m.referenceToIU =
      variable.GetUnits()[static_cast<std::size_t>(variable.FindUnit(c.unit))].m_dToIU;
  double value = -1;
  EXPECT_EQ(ParseLimit(c.text, c.order, setup, m, value), c.error);
  if (std::string(c.error).empty()) {
    EXPECT_NEAR(value, c.value, 1e-9 * c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseLimitTable,
    testing::Values(
        LimitText{"plain", "7200", 2, 0, "deg", 7200, ""},
        LimitText{"plain_fraction", ".5", 1, 0, "deg", 0.5, ""},
        LimitText{"rotations_per_second_squared", "2000rot/s2", 2, 0, "deg", 720000, ""},
        LimitText{"power_with_a_caret", "3.6deg/ms^2", 2, 0, "deg", 3600000, ""},
        LimitText{"counts_per_millisecond", "1IU/ms", 1, 0, "rot", 0.5, ""},
        LimitText{"speed_of_a_speed_motion", "3000rpm", 0, 1, "rpm", 3000, ""},
        LimitText{"speed_unit_with_a_slash", "50rot/s", 0, 1, "rpm", 3000, ""},
        LimitText{"slope_of_a_speed_motion", "100rot/s/s", 1, 1, "rpm", 6000, ""},
        LimitText{"empty", "", 2, 0, "deg", 0,
                  "\"\" is not a plain decimal number of 0 or more, with or without a unit"},
        LimitText{"negative", "-5", 2, 0, "deg", 0,
                  "\"-5\" is not a plain decimal number of 0 or more, with or without a unit"},
        LimitText{"exponent", "1e5", 2, 0, "deg", 0,
                  "\"1e5\": the unit \"e5\" is not known; give the reference's unit (IU, rot, "
                  "deg, rad), \"/\" and a unit of time (IU, ms, s) to the power 2, or a unit of "
                  "speed (IU, rpm, rot/s, rad/s) and a unit of time to the power 1, such as "
                  "deg/s2"},
        LimitText{"order_of_the_unit_wrong", "5rot/s", 2, 0, "deg", 0,
                  "\"5rot/s\": the unit \"rot/s\" is of order 1, the limit of order 2; give the "
                  "reference's unit (IU, rot, deg, rad), \"/\" and a unit of time (IU, ms, s) "
                  "to the power 2, or a unit of speed (IU, rpm, rot/s, rad/s) and a unit of time "
                  "to the power 1, such as deg/s2"},
        LimitText{"unknown_unit", "5furlong/s2", 2, 0, "deg", 0,
                  "\"5furlong/s2\": the unit \"furlong/s2\" is not known; give the reference's "
                  "unit (IU, rot, deg, rad), \"/\" and a unit of time (IU, ms, s) to the power "
                  "2, or a unit of speed (IU, rpm, rot/s, rad/s) and a unit of time to the power "
                  "1, such as deg/s2"},
        LimitText{"space_before_the_unit", "5 rot/s2", 2, 0, "deg", 0,
                  "\"5 rot/s2\": the unit \" rot/s2\" is not known; give the reference's unit "
                  "(IU, rot, deg, rad), \"/\" and a unit of time (IU, ms, s) to the power 2, "
                  "or a unit of speed (IU, rpm, rot/s, rad/s) and a unit of time to the power 1, "
                  "such as deg/s2"},
        // A position's limits in a unit of speed: one position unit per time unit of the drive.
        LimitText{"position_speed_in_rpm", "3000rpm", 1, 0, "deg", 18000, ""},
        LimitText{"position_acceleration_in_rpm_per_second", "100rpm/s", 2, 0, "deg", 600, ""},
        LimitText{"position_acceleration_in_rotations_per_second_per_second", "1rot/s/s", 2, 0,
                  "deg", 360, ""},
        LimitText{"speed_unit_of_the_wrong_order", "5rpm/s", 3, 0, "rot", 0,
                  "\"5rpm/s\": the unit \"rpm/s\" is of order 2, the limit of order 3; give the "
                  "reference's unit (IU, rot, deg, rad), \"/\" and a unit of time (IU, ms, s) to "
                  "the power 3, or a unit of speed (IU, rpm, rot/s, rad/s) and a unit of time to "
                  "the power 2, such as rot/s3"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace contour::workbench
