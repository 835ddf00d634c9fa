// A seeded random test of the two-rate rule over single segments: every segment is reached
// exactly, its increments never change sign, the reference at every unit stays within
// r(n - r)/n steps of the straight line on one side of it, and the rule never takes more lines
// than the default rule. Run with --count=N and --seed=S to hunt longer or elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "codegen/segment_lines.h"
#include "tests/support/random_run.h"

namespace {

using contour::codegen::ChangeAfter;
using contour::codegen::SegmentLines;
using contour::codegen::SegmentRule;
using contour::codegen::SplitByRule;

long g_count = 5000;
unsigned long g_seed = 1;

constexpr std::int64_t kSlopeLimit = 2147483647;

// Products of a change and a length need up to 79 bits.
__extension__ typedef __int128 Wide;

// Draws a segment that passes the slope rule: mostly short, sometimes the longest step; changes
// of less than a step a unit, near whole multiples of the length, and up to the slope limit.
void DrawSegment(std::mt19937_64& random, std::int64_t& units, std::int64_t& change) {
  std::uniform_int_distribution<int> shape(0, 7);
  const int lengthKind = shape(random);
  units = lengthKind == 0  ? 65535
          : lengthKind < 3 ? std::uniform_int_distribution<std::int64_t>(1, 65535)(random)
                           : std::uniform_int_distribution<std::int64_t>(1, 200)(random);
  const std::int64_t most = kSlopeLimit * units;
  switch (shape(random)) {
    case 0:
      change = std::uniform_int_distribution<std::int64_t>(-units, units)(random);
      break;
    case 1: {
      const std::int64_t per = std::uniform_int_distribution<std::int64_t>(-1000, 1000)(random);
      change = per * units + std::uniform_int_distribution<std::int64_t>(-2, 2)(random);
      break;
    }
    case 2:
      change = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? most : -most;
      break;
    default:
      change = std::uniform_int_distribution<std::int64_t>(-most, most)(random);
      break;
  }
}

TEST(TwoRateProperty, ReachedExactlyMonotoneAndCloseToTheLine) {
  std::mt19937_64 random(g_seed);
  for (long trial = 0; trial < g_count; ++trial) {
    std::int64_t n = 0;
    std::int64_t d = 0;
    DrawSegment(random, n, d);
    const std::string where = "segment of " + std::to_string(n) + " units, change " +
                              std::to_string(d) + " (trial " + std::to_string(trial) + ")";
    const SegmentLines lines = SplitByRule(SegmentRule::kTwoRate, n, d);
    const SegmentLines reference = SplitByRule(SegmentRule::kDefault, n, d);
    ASSERT_LE(lines.count, reference.count) << where;
    ASSERT_GE(lines.count, 1) << where;

    std::int64_t total = 0;
    for (int i = 0; i < lines.count; ++i) {
      ASSERT_GE(lines.line[i].units, 1) << where;
      ASSERT_GE(lines.line[i].increment, INT32_MIN) << where;
      ASSERT_LE(lines.line[i].increment, INT32_MAX) << where;
      total += lines.line[i].units;
    }
    ASSERT_EQ(total, n) << where;
    if (lines.count == 2) {
      ASSERT_GE(static_cast<long double>(lines.line[0].increment) * lines.line[1].increment, 0)
          << where;
    }

    // With q the floor of d / n and r the remainder, n times the reference minus the straight
    // line's n-fold value lies in [0, r(n - r)] at every unit, and is 0 at the end.
    const std::int64_t q = (d - ((d % n) + n) % n) / n;
    const std::int64_t r = d - q * n;
    ASSERT_GE(r, 0) << where;
    ASSERT_LT(r, n) << where;
    const Wide bound = static_cast<Wide>(r) * (n - r);
    // The first unit off that band, or n + 1 when there is none.
    std::int64_t off = n + 1;
    for (std::int64_t k = 0; k <= n && off > n; ++k) {
      const Wide gap = static_cast<Wide>(ChangeAfter(lines, k)) * n - static_cast<Wide>(k) * d;
      if (gap < 0 || gap > bound) {
        off = k;
      }
    }
    ASSERT_EQ(off, n + 1) << where << ": off the band at unit " << off;
    ASSERT_EQ(ChangeAfter(lines, n), d) << where;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRun(argc, argv, {g_count, g_seed});
  g_count = run.count;
  g_seed = run.seed;
  std::printf("two-rate property: %ld segments, seed %lu\n", g_count, g_seed);
  return RUN_ALL_TESTS();
}
