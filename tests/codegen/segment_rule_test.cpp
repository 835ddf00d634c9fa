// The segment rule: whole time units whose increments add up to the change.
#include <gtest/gtest.h>

#include "codegen/segment_rule.h"

namespace {

// Checks how a change is spread over whole time units: an increment rounded away from zero, and
// one closing unit for the rest when the division is not exact. In each case count times increment
// plus closing gives the change.
struct SplitCase {
  std::int64_t units;
  std::int64_t change;
  contour::Segment expected;
};

class SplitSegmentTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSegmentTest, IncrementsAddUpToTheChange) {
  const SplitCase& c = GetParam();
  const contour::Segment s = contour::SplitSegment(c.units, c.change);
  EXPECT_EQ(s.count, c.expected.count);
  EXPECT_EQ(s.increment, c.expected.increment);
  EXPECT_EQ(s.hasClosingStep, c.expected.hasClosingStep);
  EXPECT_EQ(s.closing, c.expected.closing);
}

// A change of 655360 over 3 units gives 218454 for two units and 218452 for the last. The
// 65535-unit cases bring the increment to both ends of 32 bits, and the INT64 cases show that
// rounding must not overflow.
INSTANTIATE_TEST_SUITE_P(
    Segments, SplitSegmentTest,
    ::testing::Values(SplitCase{15, -65536000, {14, -4369067, true, -4369062}},
                      SplitCase{3, 655360, {2, 218454, true, 218452}},
                      SplitCase{3, 1, {2, 1, true, -1}}, SplitCase{3, -1, {2, -1, true, 1}},
                      SplitCase{1, 12345, {1, 12345, false, 0}}, SplitCase{7, 0, {7, 0, false, 0}},
                      SplitCase{65535, 2147483647LL * 65535, {65535, 2147483647, false, 0}},
                      SplitCase{65535,
                                -2147483647LL * 65535 - 1,
                                {65534, -2147483648LL, true, -2147483648LL + 65534}},
                      SplitCase{2, INT64_MAX, {1, INT64_MAX / 2 + 1, true, INT64_MAX / 2}},
                      SplitCase{2, INT64_MIN, {2, INT64_MIN / 2, false, 0}}));

}  // namespace
