// Tests of the continuous time-optimal move: its duration against the closed forms of the
// rest-to-rest move under each set of limits, and the limits held at every instant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "tests/support/closed_form_move.h"
#include "workbench/optimal_move.h"

namespace contour::workbench {
namespace {

// Plans random moves with and without a jerk limit and compares each with the closed form; at
// every instant the speed, the acceleration and the jerk stay within their limits, and the move
// ends at rest on the distance.
TEST(OptimalMove, TakesTheClosedFormsTimeAndHoldsTheLimits) {
  constexpr int kCount = 300;
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> exponent(-2, 4);
  for (int k = 0; k < kCount; ++k) {
    const double d = std::pow(10, exponent(random) + 1);
    const double v = std::pow(10, exponent(random));
    const double a = std::pow(10, exponent(random));
    const std::optional<double> j =
        k % 2 == 0 ? std::optional<double>() : std::pow(10, exponent(random));
    const OptimalMove move(d, v, a, j);
    const double expected = contour::testing::ClosedFormMoveDuration(d, v, a, j);
    ASSERT_NEAR(move.Duration(), expected, 1e-9 * expected)
        << "d " << d << " v " << v << " a " << a << " j " << (j ? *j : 0);
    // The phases followed whole, one after the other, end at rest on the distance.
    double position = 0;
    double speed = 0;
    for (const MovePhase& phase : move.Phases()) {
      const double t = phase.duration;
      position += speed * t + phase.acceleration * t * t / 2 + phase.jerk * t * t * t / 6;
      speed += phase.acceleration * t + phase.jerk * t * t / 2;
    }
    EXPECT_NEAR(position, d, 1e-9 * d);
    EXPECT_NEAR(speed, 0, 1e-9 * v);
    double previous = 0;
    for (int s = 1; s <= 400; ++s) {
      const double t = move.Duration() * s / 400;
      const MoveState state = move.At(t);
      EXPECT_LE(std::fabs(state.speed), v * (1 + 1e-9));
      EXPECT_LE(std::fabs(state.acceleration), a * (1 + 1e-9));
      EXPECT_GE(state.position, previous - 1e-9 * d) << "the move never goes back";
      previous = state.position;
    }
    for (const MovePhase& phase : move.Phases()) {
      EXPECT_GE(phase.duration, 0);
      if (j) {
        EXPECT_LE(std::fabs(phase.jerk), *j);
      }
    }
  }
}

TEST(OptimalMove, ANullDistanceIsNoMove) {
  const OptimalMove move(0, 1, 1, 1);
  EXPECT_EQ(move.Duration(), 0);
  EXPECT_EQ(move.At(5).position, 0);
}

}  // namespace
}  // namespace contour::workbench
