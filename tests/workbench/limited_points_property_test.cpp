// The seeded random test of the points placed within limits: random smooth trajectories on whole
// counts or 16.16 steps, sampled at random steps of time, with random tolerances and speed,
// acceleration and jerk limits around their own peaks. Whatever is found lies at the gates'
// times on the grid, replays by the segment rule inside every gate, holds every limit by the
// definitions on points (computed here), and has no more segments than the best evenly spaced
// choice found here by trying every spacing, which the result also names; a refusal comes only
// where no evenly spaced choice holds either. Half of the time the fewest free points within the
// gates alone are offered as the candidate. --count=N and --seed=S raise the count and move the
// seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "codegen/segment_lines.h"
#include "tests/support/random_run.h"
#include "workbench/free_points.h"
#include "workbench/limited_points.h"
#include "workbench/motion_limits.h"

namespace {

long g_count = 300;
unsigned long g_seed = 1;

using contour::workbench::Gate;
using contour::workbench::GridLimits;
using contour::workbench::LimitedPoints;
using contour::workbench::LimitedPointsRequest;

constexpr double kPi = 3.14159265358979323846;

// Whether a value is over a limit beyond the slack that the judgement of points allows.
bool Over(const std::optional<double>& limit, double value) {
  return limit && std::fabs(value) > *limit * (1 + contour::workbench::kLimitSlack / 2);
}

// Whether points (t_k, y_k) hold the limits by the definitions on points, at rest before the first
// and after the last: the reference, each segment's slope, each point's acceleration and each
// segment's jerk, with the jerks before the first point and after the last.
bool HoldsLimits(const std::vector<std::int64_t>& t, const std::vector<std::int64_t>& y,
                 const GridLimits& limits) {
  const std::size_t n = t.size() - 1;
  std::vector<double> v(n + 2, 0.0);
  for (std::size_t i = 1; i <= n; ++i) {
    v[i] = static_cast<double>(y[i] - y[i - 1]) / static_cast<double>(t[i] - t[i - 1]);
  }
  std::vector<double> a(n + 1, 0.0);
  a[0] = v[1] / (static_cast<double>(t[1] - t[0]) / 2);
  a[n] = -v[n] / (static_cast<double>(t[n] - t[n - 1]) / 2);
  for (std::size_t i = 1; i < n; ++i) {
    a[i] = (v[i + 1] - v[i]) / (static_cast<double>(t[i + 1] - t[i - 1]) / 2);
  }
  for (std::size_t i = 0; i <= n; ++i) {
    if (Over(limits.reference, static_cast<double>(y[i])) || Over(limits.acceleration, a[i]) ||
        (i > 0 && (Over(limits.slope, v[i]) ||
                   Over(limits.jerk, (a[i] - a[i - 1]) / static_cast<double>(t[i] - t[i - 1]))))) {
      return false;
    }
  }
  return !Over(limits.jerk, a[0] / static_cast<double>(t[1] - t[0])) &&
         !Over(limits.jerk, -a[n] / static_cast<double>(t[n] - t[n - 1]));
}

// Whether the code of points at the gates of the indices, with the references, passes every gate,
// each segment replayed by the module's default rule.
bool PassesGates(const std::vector<Gate>& gates, const std::vector<std::size_t>& at,
                 const std::vector<std::int64_t>& y) {
  for (std::size_t k = 1; k < at.size(); ++k) {
    const std::int64_t n = gates[at[k]].time - gates[at[k - 1]].time;
    const contour::codegen::SegmentLines lines =
        contour::codegen::SplitByRule(contour::codegen::SegmentRule::kDefault, n, y[k] - y[k - 1]);
    for (std::size_t j = at[k - 1]; j <= at[k]; ++j) {
      const std::int64_t replayed =
          y[k - 1] + contour::codegen::ChangeAfter(lines, gates[j].time - gates[at[k - 1]].time);
      if (replayed < gates[j].low || replayed > gates[j].high) {
        return false;
      }
    }
  }
  return true;
}

// The fewest segments of an evenly spaced choice of the trajectory's points (every k-th with its
// own reference, the last always) that passes the gates and holds the limits; 0 when none does.
std::size_t BestEvenlySpaced(const LimitedPointsRequest& request) {
  const std::size_t last = request.gates.size() - 1;
  std::size_t best = 0;
  for (std::size_t k = 1; k <= last; ++k) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < last; i += k) {
      at.push_back(i);
    }
    at.push_back(last);
    std::vector<std::int64_t> t;
    std::vector<std::int64_t> y;
    for (const std::size_t i : at) {
      t.push_back(request.gates[i].time);
      y.push_back(request.references[i]);
    }
    if (PassesGates(request.gates, at, y) && HoldsLimits(t, y, request.limits)) {
      best = at.size() - 1;
    }
  }
  return best;
}

// A random smooth trajectory from rest: a ramp and two sines in a window that rests at both ends,
// of 0.5 to 200 counts, sampled at 15 to 80 points 1 to 4 units apart, on whole counts or on
// 16.16 steps; gates of 0.3 to 4 counts around it (the first and the last exact), and limits of
// 0.4 to 3 times the peaks of its samples' own slopes and their changes, each given half of the
// time (a reference limit one time in eight).
LimitedPointsRequest RandomRequest(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  LimitedPointsRequest request;
  request.precision = unit(random) < 0.5 ? 65536 : 1;
  const std::size_t count = std::uniform_int_distribution<std::size_t>(15, 80)(random);
  const double amplitude = 65536.0 * 0.5 * std::pow(400.0, unit(random));
  const double f1 = 1 + 3 * unit(random);
  const double f2 = 1 + 7 * unit(random);
  const double w1 = unit(random) - 0.5;
  const double w2 = 0.3 * (unit(random) - 0.5);
  const double tolerance = 65536.0 * (0.3 + 3.7 * unit(random));
  std::int64_t time = 0;
  std::vector<double> exact;
  for (std::size_t i = 0; i < count; ++i) {
    const double s = static_cast<double>(i) / static_cast<double>(count - 1);
    const double window = std::sin(kPi * s) * std::sin(kPi * s);
    const double y = amplitude * (s * s * (3 - 2 * s) + window * (w1 * std::sin(f1 * kPi * s) +
                                                                  w2 * std::sin(f2 * kPi * s)));
    const std::int64_t p = request.precision;
    const std::int64_t grid =
        static_cast<std::int64_t>(std::llround(y / static_cast<double>(p))) * p;
    const std::int64_t reference = i == 0 ? 0 : grid;
    const std::int64_t e = i == 0 || i + 1 == count ? 0 : static_cast<std::int64_t>(tolerance);
    request.gates.push_back({time, reference - e, reference + e});
    request.references.push_back(reference);
    exact.push_back(y);
    time += std::uniform_int_distribution<std::int64_t>(1, 4)(random);
  }
  // The peaks of the unrounded samples' slopes and of their changes per unit.
  double slope = 0;
  double change = 0;
  double third = 0;
  double previousSlope = 0;
  double previousChange = 0;
  for (std::size_t i = 1; i < count; ++i) {
    const double dt = static_cast<double>(request.gates[i].time - request.gates[i - 1].time);
    const double v = (exact[i] - exact[i - 1]) / dt;
    const double a = (v - previousSlope) / dt;
    slope = std::max(slope, std::fabs(v));
    change = std::max(change, std::fabs(a));
    third = std::max(third, std::fabs(a - previousChange) / dt);
    previousSlope = v;
    previousChange = a;
  }
  const auto factor = [&] { return 0.4 + 2.6 * unit(random); };
  if (unit(random) < 0.5) {
    request.limits.slope = slope * factor();
  }
  if (unit(random) < 0.7) {
    request.limits.acceleration = change * factor();
  }
  if (unit(random) < 0.4) {
    request.limits.jerk = third * factor();
  }
  if (unit(random) < 0.125) {
    request.limits.reference = amplitude * 1.2 * factor();
  }
  if (!request.limits.slope && !request.limits.acceleration && !request.limits.jerk &&
      !request.limits.reference) {
    request.limits.acceleration = change * factor();
  }
  request.work = 200000;
  return request;
}

TEST(LimitedPointsProperty, HoldTheGatesAndLimitsInNoMoreSegmentsThanEvenlySpaced) {
  std::mt19937_64 random(g_seed);
  long found = 0;
  long evenly = 0;
  for (long run = 0; run < g_count; ++run) {
    LimitedPointsRequest request = RandomRequest(random);
    // Half of the time the fewest free points within the gates alone as the candidate.
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
      contour::workbench::FreePointsOptions options;
      options.precision = request.precision;
      const contour::workbench::FreePoints alone =
          contour::workbench::FewestFreePoints(request.gates, options);
      ASSERT_TRUE(alone.ok()) << alone.error;
      request.candidateGates = alone.gates;
      request.candidateReferences = alone.references;
    }
    const LimitedPoints result = contour::workbench::FindLimitedPoints(request);
    const std::size_t best = BestEvenlySpaced(request);
    SCOPED_TRACE("case " + std::to_string(run) + " of seed " + std::to_string(g_seed));
    if (!result.ok()) {
      // A refusal only where no evenly spaced choice holds, naming a limit that was given.
      EXPECT_EQ(best, 0u);
      ASSERT_GE(result.failedOrder, 0) << result.error;
      const std::optional<double> GridLimits::*orders[] = {
          &GridLimits::reference, &GridLimits::slope, &GridLimits::acceleration, &GridLimits::jerk};
      EXPECT_TRUE((request.limits.*orders[result.failedOrder]).has_value());
      EXPECT_LT(result.failedGate, request.gates.size());
      continue;
    }
    ++found;
    evenly += result.evenly ? 1 : 0;
    ASSERT_GE(result.gates.size(), 2u);
    ASSERT_EQ(result.times.size(), result.gates.size());
    ASSERT_EQ(result.references.size(), result.gates.size());
    EXPECT_EQ(result.gates.front(), 0u);
    EXPECT_EQ(result.gates.back(), request.gates.size() - 1);
    for (std::size_t k = 0; k < result.gates.size(); ++k) {
      const Gate& gate = request.gates[result.gates[k]];
      EXPECT_EQ(result.times[k], gate.time);
      EXPECT_EQ(result.references[k] % request.precision, 0);
      EXPECT_GE(result.references[k], gate.low);
      EXPECT_LE(result.references[k], gate.high);
    }
    EXPECT_TRUE(PassesGates(request.gates, result.gates, result.references));
    EXPECT_TRUE(HoldsLimits(result.times, result.references, request.limits));
    EXPECT_EQ(result.evenlySegments, best);
    if (best > 0) {
      EXPECT_LE(result.gates.size() - 1, best);
    }
  }
  std::printf("limited points property: %ld of %ld found, %ld by the evenly spaced choice\n", found,
              g_count, evenly);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRun(argc, argv, {g_count, g_seed});
  g_count = run.count;
  g_seed = run.seed;
  std::printf("limited points property: %ld trajectories, seed %lu\n", g_count, g_seed);
  return RUN_ALL_TESTS();
}
