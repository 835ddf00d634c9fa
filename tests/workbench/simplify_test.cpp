// Tests of the simplification: the bound met at every point by an independent replay of the
// kept points' code, the fewest points against an exhaustive search, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "codegen/segment_lines.h"
#include "tests/support/replayed_deviation.h"
#include "workbench/simplify.h"

namespace contour::workbench {
namespace {

using codegen::SegmentRule;

constexpr std::int64_t kCount = 65536;
constexpr double kPi = 3.14159265358979323846;

const char* RuleName(SegmentRule rule) {
  return rule == SegmentRule::kTwoRate ? "two_rate" : "default";
}

// A trajectory sampled once a unit; whole marks references in whole counts (a position), the
// others are 16.16 values (a speed).
struct Shape {
  const char* name;
  bool whole;
  FixedTrajectory trajectory;
};

Shape Sampled(const char* name, bool whole, std::int64_t samples, double (*f)(double, double)) {
  Shape shape{name, whole, {}};
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (std::int64_t t = 0; t < samples; ++t) {
    const double s = static_cast<double>(t) / static_cast<double>(samples - 1);
    const double value = t == 0 ? 0.0 : f(s, noise(random));
    shape.trajectory.times.push_back(t);
    shape.trajectory.references.push_back(whole ? std::llround(value) * kCount
                                                : std::llround(value * 65536.0));
  }
  return shape;
}

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      Sampled(
          "quintic_move", false, 10001,
          [](double s, double) { return 5000.0 * s * s * s * (10.0 - 15.0 * s + 6.0 * s * s); }),
      Sampled("cycloid", false, 10001,
              [](double s, double) {
                return 8000.0 * (2.0 * kPi * s - std::sin(2.0 * kPi * s)) / (2.0 * kPi);
              }),
      Sampled(
          "sine_sweep", false, 10001,
          [](double s, double) { return 1000.0 * std::sin(2.0 * kPi * (5.0 * s + 45.0 * s * s)); }),
      Sampled("s_curve_whole_counts", true, 10001,
              [](double s, double) { return 20000.0 * s * s * (3.0 - 2.0 * s); }),
      Sampled("noisy_measured", false, 10001,
              [](double s, double n) { return 3000.0 * std::sin(2.0 * kPi * 3.0 * s) + 0.2 * n; }),
  };
  return shapes;
}

// The replayed deviation of the kept points of a shape; -1 when a kept point is missed or the
// code does not replay.
std::int64_t ReplayedDeviation(const Shape& shape, const std::vector<std::size_t>& kept,
                               SegmentRule rule) {
  return contour::testing::ReplayedDeviation(shape.trajectory, shape.whole, kept, rule);
}

struct ShapeCase {
  std::size_t shape;
  SegmentRule rule;
  // The fewest points within one count, as written in the workbench guide.
  std::size_t fewest;
};

class SimplifyShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SimplifyShapes, MeetsTheBoundAtEveryPointWithTheFewestPoints) {
  const ShapeCase& c = GetParam();
  const Shape& shape = Shapes()[c.shape];
  const std::size_t last = shape.trajectory.times.size() - 1;
  const Simplification result =
      SimplifyWithin(shape.trajectory, kCount, SimplifyOptions{c.rule, SimplifySearch::kFewest});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(result.fewest);
  EXPECT_EQ(result.kept.size(), c.fewest);
  ASSERT_EQ(result.kept.front(), 0u);
  ASSERT_EQ(result.kept.back(), last);
  const std::int64_t replayed = ReplayedDeviation(shape, result.kept, c.rule);
  ASSERT_GE(replayed, 0) << "a kept point is missed";
  EXPECT_LE(replayed, kCount);
  EXPECT_EQ(replayed, result.largestDeviation);

  // The search that the command runs, exact where affordable and greedy beyond, and the greedy
  // search alone, stay within 5 % of the fewest and meet the bound.
  for (const SimplifySearch search : {SimplifySearch::kAuto, SimplifySearch::kGreedy}) {
    const Simplification other =
        SimplifyWithin(shape.trajectory, kCount, SimplifyOptions{c.rule, search});
    ASSERT_TRUE(other.ok()) << other.error;
    EXPECT_GE(other.kept.size(), c.fewest);
    EXPECT_LE(static_cast<double>(other.kept.size()), 1.05 * static_cast<double>(c.fewest));
    EXPECT_EQ(other.kept.back(), last);
    const std::int64_t deviation = ReplayedDeviation(shape, other.kept, c.rule);
    EXPECT_GE(deviation, 0) << "a kept point is missed";
    EXPECT_LE(deviation, kCount);
    EXPECT_EQ(deviation, other.largestDeviation);
  }

  // Keeping every k-th sample, with the largest k whose replay stays within the deviation that
  // the simplification reached, keeps more points.
  std::size_t everyKth = shape.trajectory.times.size();
  for (std::size_t k = 2; k < 2000; ++k) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i + 1 < shape.trajectory.times.size(); i += k) {
      kept.push_back(i);
    }
    kept.push_back(shape.trajectory.times.size() - 1);
    const std::int64_t deviation = ReplayedDeviation(shape, kept, c.rule);
    if (deviation < 0 || deviation > result.largestDeviation) {
      break;
    }
    everyKth = kept.size();
  }
  EXPECT_LT(result.kept.size(), everyKth);
}

INSTANTIATE_TEST_SUITE_P(
    Trajectories, SimplifyShapes,
    ::testing::Values(
        ShapeCase{0, SegmentRule::kDefault, 48}, ShapeCase{0, SegmentRule::kTwoRate, 48},
        ShapeCase{1, SegmentRule::kDefault, 62}, ShapeCase{1, SegmentRule::kTwoRate, 62},
        ShapeCase{2, SegmentRule::kDefault, 3403}, ShapeCase{2, SegmentRule::kTwoRate, 3403},
        ShapeCase{3, SegmentRule::kDefault, 88}, ShapeCase{3, SegmentRule::kTwoRate, 88},
        ShapeCase{4, SegmentRule::kDefault, 308}, ShapeCase{4, SegmentRule::kTwoRate, 308}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) {
      return std::string(Shapes()[p.param.shape].name) + "_" + RuleName(p.param.rule);
    });

// The exhaustive answer for short lists: a segment passes when its exact replay by the rule's
// lines meets the tolerance at every point between its ends.
bool Passes(const FixedTrajectory& f, std::size_t a, std::size_t b, std::int64_t tolerance,
            SegmentRule rule) {
  const std::int64_t n = f.times[b] - f.times[a];
  if (n > 65535) {
    return false;
  }
  const codegen::SegmentLines lines =
      codegen::SplitByRule(rule, n, f.references[b] - f.references[a]);
  for (std::size_t i = a + 1; i < b; ++i) {
    const std::int64_t replayed =
        f.references[a] + codegen::ChangeAfter(lines, f.times[i] - f.times[a]);
    if (std::abs(replayed - f.references[i]) > tolerance) {
      return false;
    }
  }
  return true;
}

TEST(SimplifySearch, FindsTheExhaustiveOptimumAndTheFarthestReach) {
  std::mt19937_64 random(11);
  for (int trial = 0; trial < 400; ++trial) {
    FixedTrajectory f;
    const int m = std::uniform_int_distribution<int>(2, 40)(random);
    const bool longSteps = trial % 4 == 0;
    std::int64_t t = 0;
    double y = 0.0;
    double slope = std::uniform_real_distribution<double>(-5.0, 5.0)(random);
    for (int i = 0; i < m; ++i) {
      f.times.push_back(t);
      f.references.push_back(std::llround(y * 65536.0));
      const std::int64_t step = longSteps
                                    ? std::uniform_int_distribution<std::int64_t>(1, 30000)(random)
                                    : std::uniform_int_distribution<std::int64_t>(1, 4)(random);
      t += step;
      slope += std::uniform_real_distribution<double>(-0.5, 0.5)(random);
      y += slope * static_cast<double>(step) * (longSteps ? 0.001 : 1.0) +
           std::uniform_real_distribution<double>(-0.3, 0.3)(random);
    }
    const std::int64_t tolerance =
        std::uniform_int_distribution<std::int64_t>(0, 2 * kCount)(random);
    for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
      const std::size_t n = f.times.size();
      std::vector<std::size_t> hops(n, n + 1);
      hops[0] = 0;
      for (std::size_t b = 1; b < n; ++b) {
        for (std::size_t a = 0; a < b; ++a) {
          if (hops[a] + 1 < hops[b] && Passes(f, a, b, tolerance, rule)) {
            hops[b] = hops[a] + 1;
          }
        }
      }
      std::vector<std::size_t> farthest{0};
      while (farthest.back() + 1 < n) {
        std::size_t b = n - 1;
        while (!Passes(f, farthest.back(), b, tolerance, rule)) {
          --b;
        }
        farthest.push_back(b);
      }
      const std::string where = "trial " + std::to_string(trial) + ", " + RuleName(rule);
      const Simplification fewest =
          SimplifyWithin(f, tolerance, SimplifyOptions{rule, SimplifySearch::kFewest});
      ASSERT_TRUE(fewest.ok()) << fewest.error;
      EXPECT_EQ(fewest.kept.size(), hops[n - 1] + 1) << where;
      for (std::size_t s = 0; s + 1 < fewest.kept.size(); ++s) {
        EXPECT_TRUE(Passes(f, fewest.kept[s], fewest.kept[s + 1], tolerance, rule)) << where;
      }
      const Simplification greedy =
          SimplifyWithin(f, tolerance, SimplifyOptions{rule, SimplifySearch::kGreedy});
      EXPECT_EQ(greedy.kept, farthest) << where;
    }
  }
}

// One count over the longest step: the default rule's last increment climbs to almost two
// counts before its closing step falls back, so within half a count it needs a point between;
// the two-rate rule never leaves the line by more than a quarter of a step a unit.
TEST(SimplifyRules, TheTwoRateRuleCoversALongSlowRiseInOneSegment) {
  FixedTrajectory f;
  for (std::int64_t t = 0; t <= 65535; ++t) {
    f.times.push_back(t);
    f.references.push_back(t * kCount / 65535);
  }
  const Simplification two =
      SimplifyWithin(f, kCount / 2, SimplifyOptions{SegmentRule::kTwoRate, SimplifySearch::kAuto});
  ASSERT_TRUE(two.ok()) << two.error;
  EXPECT_EQ(two.kept, (std::vector<std::size_t>{0, 65535}));
  const Simplification standard =
      SimplifyWithin(f, kCount / 2, SimplifyOptions{SegmentRule::kDefault, SimplifySearch::kAuto});
  ASSERT_TRUE(standard.ok()) << standard.error;
  EXPECT_GT(standard.kept.size(), 2u);
  EXPECT_LE(standard.largestDeviation, kCount / 2);
}

TEST(SimplifyToCount, FindsTheSmallestToleranceForTheCount) {
  // The automatic search is exact at these sizes, so the count falls as the tolerance grows.
  const SimplifyOptions options{SegmentRule::kDefault, SimplifySearch::kAuto};
  const Shape cycloid = Sampled("short_cycloid", false, 2001, [](double s, double) {
    return 800.0 * (2.0 * kPi * s - std::sin(2.0 * kPi * s)) / (2.0 * kPi);
  });
  const Simplification within = SimplifyWithin(cycloid.trajectory, kCount, options);
  ASSERT_TRUE(within.ok()) << within.error;
  const Simplification counted =
      SimplifyToCount(cycloid.trajectory, within.kept.size(), 1, options);
  ASSERT_TRUE(counted.ok()) << counted.error;
  EXPECT_TRUE(counted.fewest);
  EXPECT_LE(counted.kept.size(), within.kept.size());
  EXPECT_LE(counted.tolerance, kCount);
  EXPECT_LE(counted.largestDeviation, counted.tolerance);
  // One step less keeps more points.
  EXPECT_GT(SimplifyWithin(cycloid.trajectory, counted.tolerance - 1, options).kept.size(),
            within.kept.size());
  // Whole counts: the tolerance found is a whole number of counts, and one count less keeps
  // more points than asked for.
  const Shape curve = Sampled("short_s_curve", true, 2001,
                              [](double s, double) { return 2000.0 * s * s * (3.0 - 2.0 * s); });
  const Simplification whole = SimplifyToCount(curve.trajectory, 12, kCount, options);
  ASSERT_TRUE(whole.ok()) << whole.error;
  EXPECT_LE(whole.kept.size(), 12u);
  EXPECT_EQ(whole.tolerance % kCount, 0);
  EXPECT_GT(SimplifyWithin(curve.trajectory, whole.tolerance - kCount, options).kept.size(), 12u);
}

struct RefusalCase {
  const char* name;
  FixedTrajectory trajectory;
  std::int64_t tolerance;
  std::size_t maxPoints;
  std::string error;
};

class SimplifyRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SimplifyRefusals, NameThePointOrTheValue) {
  const RefusalCase& c = GetParam();
  const Simplification result = c.maxPoints == 0 ? SimplifyWithin(c.trajectory, c.tolerance)
                                                 : SimplifyToCount(c.trajectory, c.maxPoints, 1);
  EXPECT_EQ(result.error, c.error);
  EXPECT_TRUE(result.kept.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SimplifyRefusals,
    ::testing::Values(
        RefusalCase{"one_point",
                    {{0}, {0}},
                    0,
                    0,
                    "a trajectory needs at least 2 points, with a time and a reference each"},
        RefusalCase{"same_time",
                    {{0, 5, 5}, {0, 1, 2}},
                    0,
                    0,
                    "point 2: time step outside 1 to 65535 units: 0"},
        RefusalCase{"long_step",
                    {{0, 65536}, {0, 0}},
                    0,
                    0,
                    "point 1: time step outside 1 to 65535 units: 65536"},
        RefusalCase{"huge_reference",
                    {{0, 1}, {0, (std::int64_t{1} << 50) + 1}},
                    0,
                    0,
                    "point 1: reference beyond 2^50 steps: 1125899906842625"},
        RefusalCase{"negative_tolerance", {{0, 1}, {0, 0}}, -1, 0, "the tolerance is negative: -1"},
        RefusalCase{"fewer_points_than_the_steps_need",
                    {{0, 60000, 120000, 180000}, {0, 0, 0, 0}},
                    0,
                    2,
                    "at least 4 points are needed, since no step may be longer than 65535 units; "
                    "2 asked for"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

}  // namespace
}  // namespace contour::workbench
