// The seeded random test of move: random distances and limits, with and without a jerk limit, of
// position moves in every unit of TPOS and of speed ramps; each move read back from its text
// holds every limit by the definitions on points, ends exactly at the distance, takes at most
// 1.02 x the closed-form optimum + 5 units, and its code's replay stays within the tolerance of
// the profile it reports: the default, or the default widened where the limits need it. --count=N
// and --seed=S raise the count and move the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "model/contouring_type.h"
#include "tests/support/closed_form_move.h"
#include "tests/support/random_run.h"
#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/move.h"
#include "workbench/record_code.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace {

long g_count = 30;
unsigned long g_seed = 1;

using contour::workbench::MotionRecord;
using contour::workbench::MoveRequest;

// The seconds of a unit of the default setup, and 16.16 steps of a count.
constexpr double kSeconds = 0.001;
constexpr double kStepsPerCount = 65536;

// Draws log-uniformly between low and high.
double LogUniform(std::mt19937_64& random, double low, double high) {
  return low * std::pow(high / low, std::uniform_real_distribution<double>(0, 1)(random));
}

// A random move in the ranges of servo drives at 2000 counts a turn and 1 ms: a position of 1
// to 10^5 counts either way at 0.05 to 100 turns a second, 10 to 10^4 turns a second squared
// and, half of the time, a jerk of 10^3 to 10^7 turns a second cubed; or a speed ramp of 0.01 to
// 300 IU with a slope of 10 to 10^5 IU/s and, half of the time, a change of slope of 10^2 to 10^7
// IU/s^2. Each is in a random unit of its variable. Sets the grid's limits and distance, in
// 16.16 steps per unit to the power of their order, beside the request.
MoveRequest RandomMove(std::mt19937_64& random, MotionRecord& record, double& distanceSteps,
                       double& first, double& second, std::optional<double>& third) {
  MoveRequest request;
  std::uniform_int_distribution<int> coin(0, 3);
  request.type = coin(random) == 0 ? contour::CONTOURING_SPEED : contour::CONTOURING_POSITION;
  const bool position = request.type == contour::CONTOURING_POSITION;
  const CQX_Variable variable =
      record.setup.VariableOrPlaceholder(contour::ReferenceVariable(request.type));
  const auto& units = variable.GetUnits();
  const auto& unit = units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(random)];
  request.referenceUnit = unit.m_strName;
  const double toIU = unit.m_dToIU;
  const bool jerk = coin(random) % 2 == 0;
  if (position) {
    const double counts = std::round(LogUniform(random, 1, 1e5)) * (coin(random) == 0 ? -1 : 1);
    request.distance = counts / toIU;
    distanceSteps = std::fabs(counts) * kStepsPerCount;
    // Counts per second to the power of the order.
    const double v = 2000 * LogUniform(random, 0.05, 100);
    const double a = 2000 * LogUniform(random, 10, 1e4);
    const double j = 2000 * LogUniform(random, 1e3, 1e7);
    request.limits.speed = v / toIU;
    request.limits.acceleration = a / toIU;
    first = v * kStepsPerCount * kSeconds;
    second = a * kStepsPerCount * kSeconds * kSeconds;
    if (jerk) {
      request.limits.jerk = j / toIU;
      third = j * kStepsPerCount * kSeconds * kSeconds * kSeconds;
    }
  } else {
    const double steps = std::round(LogUniform(random, 0.01, 300) * kStepsPerCount);
    request.distance = steps / kStepsPerCount / toIU;
    distanceSteps = steps;
    const double slope = LogUniform(random, 10, 1e5);
    const double change = LogUniform(random, 1e2, 1e7);
    request.limits.speed = steps / kStepsPerCount * LogUniform(random, 1, 2) / toIU;
    request.limits.acceleration = slope / toIU;
    first = slope * kStepsPerCount * kSeconds;
    if (jerk) {
      request.limits.jerk = change / toIU;
      second = change * kStepsPerCount * kSeconds * kSeconds;
    }
  }
  return request;
}

// Describes a request for a failure message.
std::string Described(const MoveRequest& request) {
  std::ostringstream text;
  text.precision(17);
  text << (request.type == 0 ? "position " : "speed ") << request.distance << ' '
       << request.referenceUnit << ", limits " << *request.limits.speed << ", "
       << *request.limits.acceleration << ", "
       << (request.limits.jerk ? std::to_string(*request.limits.jerk) : "none");
  return text.str();
}

TEST(MoveProperty, HoldsEveryLimitWithinTheBoundAndTheTolerance) {
  std::mt19937_64 random(g_seed);
  long widened = 0;
  for (long run = 0; run < g_count; ++run) {
    MotionRecord record("default");
    double distance = 0;
    double first = 0;
    double second = 0;
    std::optional<double> third;
    const MoveRequest request = RandomMove(random, record, distance, first, second, third);
    const bool position = request.type == contour::CONTOURING_POSITION;
    const std::string name = "run " + std::to_string(run) + ": " + Described(request);
    const contour::workbench::MoveReport report = contour::workbench::MakeMove(record, request);
    ASSERT_TRUE(report.ok()) << name << ": " << report.error;
    widened += report.widened ? 1 : 0;

    // The duration against the closed form of the optimum under the same limits (a straight
    // ramp for a speed without a limit on its change of slope).
    const double optimum =
        position ? contour::testing::ClosedFormMoveDuration(distance, first, second, third)
        : request.limits.jerk
            ? contour::testing::ClosedFormMoveDuration(distance, first, second, std::nullopt)
            : distance / first;
    EXPECT_NEAR(report.optimum, optimum, 1e-9 * optimum) << name;
    EXPECT_LE(static_cast<double>(report.duration), 1.02 * optimum + 5) << name;

    // The motion as a file gives it: its text read into a new record.
    CString text;
    record.data.WriteParameters(text);
    MotionRecord read("default");
    ASSERT_EQ(contour::workbench::FillFromText(read, text.Str()), "") << name;
    const contour::workbench::LoadedMotion loaded = contour::workbench::LoadRecord(read.data);
    ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.checkError;
    const contour::workbench::MotionPoints& m = loaded.points;
    ASSERT_EQ(m.unitTimes.size(), report.points) << name;
    EXPECT_EQ(m.unitTimes.back(), report.duration) << name;
    EXPECT_EQ(m.fixedReferences.front(), 0) << name;
    EXPECT_EQ(static_cast<double>(m.fixedReferences.back()),
              request.distance < 0 ? -distance : distance)
        << name;
    const std::vector<contour::workbench::LimitFault> faults =
        contour::workbench::JudgeMotionLimits(m, kSeconds, request.limits);
    EXPECT_TRUE(faults.empty()) << name << ": " << faults.size() << " faults, the first at point "
                                << (faults.empty() ? 0 : faults.front().point);

    // The code reaches every point, and its reference at every unit lies within the tolerance
    // of the profile, run backward for a distance below 0.
    const contour::workbench::VerifiedCode verified =
        contour::workbench::VerifyCode(m, loaded.code, true);
    ASSERT_TRUE(verified.replayed.ok()) << name;
    EXPECT_TRUE(verified.verification.ok()) << name;
    ASSERT_TRUE(report.profile) << name;
    EXPECT_EQ(report.profile->End(), report.duration) << name;
    const double sign = request.distance < 0 ? -1 : 1;
    double largest = 0;
    for (std::int64_t t = 0; t <= report.duration; ++t) {
      const double replayed =
          static_cast<double>(contour::workbench::ReferenceAt(verified.replayed.replay, t));
      const double profile = sign * report.profile->At(static_cast<double>(t)).position;
      largest = std::max(largest, std::fabs(replayed - profile));
    }
    EXPECT_LE(largest, static_cast<double>(report.toleranceSteps)) << name;
    // The default tolerance, or, where the limits need more room, the default doubled.
    const std::int64_t tolerance = position ? 4 * 65536 : 1024;
    EXPECT_TRUE(report.widened ? report.toleranceSteps > tolerance &&
                                     report.toleranceSteps <= 16 * tolerance &&
                                     report.toleranceSteps % tolerance == 0
                               : report.toleranceSteps == tolerance)
        << name << ": tolerance " << report.toleranceSteps << " steps";
    // The profile is a move within the limits that reaches the distance: the tolerance is to a
    // move the drive could follow, not to the points' own chords.
    for (int k = 0; k <= 200; ++k) {
      const contour::workbench::MoveState state =
          report.profile->At(static_cast<double>(report.duration) * k / 200);
      ASSERT_LE(std::fabs(state.speed), first * (1 + 1e-9)) << name << ", at " << k;
      if (position || request.limits.jerk) {
        ASSERT_LE(std::fabs(state.acceleration), second * (1 + 1e-9)) << name << ", at " << k;
      }
    }
    EXPECT_NEAR(report.profile->At(static_cast<double>(report.duration) - 1e-9).position, distance,
                1e-6 * distance)
        << name;
  }
  std::printf("move property: the default tolerance widened for %ld of %ld moves\n", widened,
              g_count);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRun(argc, argv, {g_count, g_seed});
  g_count = run.count;
  g_seed = run.seed;
  std::printf("move property: %ld moves, seed %lu\n", g_count, g_seed);
  return RUN_ALL_TESTS();
}
