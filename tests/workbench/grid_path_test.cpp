// Tests of the search for points on the grid: a path found within its band holds every limit on
// its points and its code's replay stays in the band at every unit, mirrored or not; a path may
// end early where the band holds the target; limits that no path meets find none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/grid_path.h"
#include "workbench/motion_limits.h"

namespace contour::workbench {
namespace {

// A smooth rest-to-rest curve from 0 to distance over end units, a cycloid, whose acceleration is
// 0 at both ends, in 16.16 steps, and a band of tolerance steps about it.
GridPathRequest CycloidBand(std::int64_t end, double distance, double tolerance) {
  GridPathRequest request;
  request.end = end;
  request.target = static_cast<std::int64_t>(distance);
  request.step = 65536;
  request.band = [end, distance, tolerance](std::int64_t t) {
    const double u = std::min(1.0, static_cast<double>(t) / static_cast<double>(end));
    const double p = distance * (u - std::sin(2 * M_PI * u) / (2 * M_PI));
    return GridBand{static_cast<std::int64_t>(std::ceil(p - tolerance)),
                    static_cast<std::int64_t>(std::floor(p + tolerance)), p};
  };
  return request;
}

// The replay of the path's code at every unit by the segment rule, from 0 to its last point.
std::vector<std::int64_t> Replayed(const GridPath& path) {
  std::vector<std::int64_t> replayed = {0};
  for (std::size_t k = 1; k < path.times.size(); ++k) {
    const std::int64_t units = path.times[k] - path.times[k - 1];
    const codegen::SegmentLines lines = codegen::SplitByRule(
        codegen::SegmentRule::kDefault, units, path.references[k] - path.references[k - 1]);
    for (std::int64_t j = 1; j <= units; ++j) {
      replayed.push_back(path.references[k - 1] + codegen::ChangeAfter(lines, j));
    }
  }
  return replayed;
}

// Tests a path found for the request: it runs from (0, 0) to the target on the grid, its code
// stays in the band at every unit up to the end (held at the target after its last point), and
// its points hold the limits by the definitions on points, in units and steps.
void ExpectHeld(const GridPathRequest& request, const GridPath& path, const MotionLimits& limits) {
  ASSERT_TRUE(path.found());
  EXPECT_EQ(path.times.front(), 0);
  EXPECT_EQ(path.references.front(), 0);
  EXPECT_EQ(path.references.back(), request.target);
  EXPECT_LE(path.times.back(), request.end);
  const std::vector<std::int64_t> replayed = Replayed(path);
  for (std::int64_t t = 1; t <= request.end; ++t) {
    const std::int64_t at = t < static_cast<std::int64_t>(replayed.size())
                                ? replayed[static_cast<std::size_t>(t)]
                                : request.target;
    const GridBand band = request.band(t);
    ASSERT_GE(at, band.low) << "unit " << t;
    ASSERT_LE(at, band.high) << "unit " << t;
  }
  std::vector<double> times;
  std::vector<double> values;
  for (std::size_t k = 0; k < path.times.size(); ++k) {
    EXPECT_EQ(path.references[k] % request.step, 0) << "point " << k;
    times.push_back(static_cast<double>(path.times[k]));
    values.push_back(static_cast<double>(path.references[k]));
  }
  EXPECT_TRUE(JudgeLimits(times, values, times, true, limits).empty());
}

// 2000 counts over 400 units within 2 counts of a cycloid, whose peak speed is 10 counts a unit,
// acceleration 0.079 and jerk 0.0012 counts a unit to the power of the order: limits a tenth
// above them, in steps.
MotionLimits CycloidLimits() {
  MotionLimits limits;
  const double d = 2000 * 65536.0;
  const double w = 2 * M_PI / 400;
  limits.speed = 1.1 * d / 400 * 2;
  limits.acceleration = 1.1 * d / 400 * w;
  limits.jerk = 1.1 * d / 400 * w * w;
  return limits;
}

GridLimits ToGrid(const MotionLimits& limits) {
  GridLimits grid;
  grid.slope = limits.speed;
  grid.acceleration = limits.acceleration;
  grid.jerk = limits.jerk;
  return grid;
}

TEST(GridPath, HoldsTheLimitsWithinTheBandMirroredOrNot) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "not mirrored");
    GridPathRequest request = CycloidBand(400, 2000 * 65536.0, 2 * 65536.0);
    request.limits = ToGrid(CycloidLimits());
    request.mirrored = mirrored;
    const GridPath path = FindGridPath(request);
    ExpectHeld(request, path, CycloidLimits());
    // A mirrored path ends at the end; any other may end where the band holds the target.
    if (mirrored) {
      EXPECT_EQ(path.times.back(), 400);
    }
    // Far fewer points than units: the segments are as long as the band and the limits allow.
    EXPECT_LT(path.times.size(), 60u);
    if (mirrored) {
      // The second half is the first one's mirror image.
      const std::size_t n = path.times.size();
      for (std::size_t k = 0; k < n; ++k) {
        EXPECT_EQ(path.times[k] + path.times[n - 1 - k], 400) << "point " << k;
        EXPECT_EQ(path.references[k] + path.references[n - 1 - k], request.target) << "point " << k;
      }
    }
  }
}

// A band that holds the target from unit 300 on: a path need not run on to the end.
TEST(GridPath, EndsWhereTheBandHoldsTheTargetToTheEnd) {
  GridPathRequest request = CycloidBand(300, 1000 * 65536.0, 2 * 65536.0);
  const auto cycloid = request.band;
  request.end = 500;
  request.band = [cycloid](std::int64_t t) { return cycloid(std::min<std::int64_t>(t, 300)); };
  const GridPath path = FindGridPath(request);
  ExpectHeld(request, path, {});
  EXPECT_LT(path.times.back(), 400);
}

// An acceleration limit below the one the band forces: no path within the work allowed.
TEST(GridPath, FindsNoneWhereNoPathHoldsTheLimits) {
  GridPathRequest request = CycloidBand(400, 2000 * 65536.0, 2 * 65536.0);
  MotionLimits limits = CycloidLimits();
  *limits.acceleration /= 2;
  request.limits = ToGrid(limits);
  request.work = 200000;
  const GridPath path = FindGridPath(request);
  EXPECT_FALSE(path.found());
  EXPECT_GT(path.work, 0);
}

}  // namespace
}  // namespace contour::workbench
