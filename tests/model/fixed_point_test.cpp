// The conversion of references and times to the drive's fixed-point numbers.
#include <gtest/gtest.h>

#include <limits>

#include "model/fixed_point.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
  double value;
  // True selects the rounding rule for fixed-point references. False selects the whole-number
  // rule, which drops the fraction before scaling by 65536: 2.9 gives 2 * 65536 = 131072, not
  // 190054.
  bool fixed;
  // Needs 64 bits, since the largest whole part, 2^47 - 1, times 65536 comes to 2^63 - 65536.
  std::int64_t result;
};

class ReferenceToFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(ReferenceToFixedTest, ConvertsByTheTypesRule) {
  EXPECT_EQ(contour::ReferenceToFixed(GetParam().value, GetParam().fixed), GetParam().result);
}

// The whole-number limits are symmetric: -2^47 * 65536 would still fit in 64 bits, yet -2^47 is
// pulled in to -(2^47 - 1).
INSTANTIATE_TEST_SUITE_P(
    Values, ReferenceToFixedTest,
    ::testing::Values(FixedCase{2.9, false, 2 * 65536}, FixedCase{-1.9, false, -1 * 65536},
                      FixedCase{-0.0, false, 0}, FixedCase{-0.0, true, 0},
                      FixedCase{1.0 / 65536.0, true, 1},
                      // Halves go upward: +0.5 step to 1, -0.5 step to 0.
                      FixedCase{0.5 / 65536.0, true, 1}, FixedCase{-0.5 / 65536.0, true, 0},
                      FixedCase{-1.5 / 65536.0, true, -1}, FixedCase{0.1, true, 6554},
                      FixedCase{32767.999984741211, true, 2147483647},
                      FixedCase{-32768.0, true, -2147483648LL},
                      FixedCase{140737488355327.0, false, 140737488355327LL * 65536},
                      // Beyond the conversions' ranges the result is the nearest limit.
                      FixedCase{1e300, true, 2147483647}, FixedCase{-1e300, true, -2147483648LL},
                      FixedCase{kNaN, true, 0}, FixedCase{kNaN, false, 0},
                      FixedCase{1e300, false, 140737488355327LL * 65536},
                      // At the bounds of the whole-number rule, fractions are dropped toward
                      // zero inside and the bound itself gives the nearest whole part inside.
                      FixedCase{-140737488355327.5, false, -140737488355327LL * 65536},
                      FixedCase{140737488355328.0, false, 140737488355327LL * 65536},
                      FixedCase{-140737488355328.0, false, -140737488355327LL * 65536}));

// Tells which references ReferenceToFixed can convert without changing them to a limit. The bounds
// apply to the whole part, so 2^47 - 1 + 0.75 fits and 2^47 does not. NaN is refused here although
// the conversion gives 0 for it.
TEST(ReferenceFitsTest, HoldsTheWholePartStrictlyInsideTheBounds) {
  EXPECT_TRUE(contour::ReferenceFits(140737488355327.75, false));
  EXPECT_FALSE(contour::ReferenceFits(140737488355328.0, false));
  EXPECT_TRUE(contour::ReferenceFits(-140737488355327.75, false));
  EXPECT_FALSE(contour::ReferenceFits(-140737488355328.0, false));
  EXPECT_FALSE(contour::ReferenceFits(kNaN, false));
  EXPECT_TRUE(contour::ReferenceFits(32767.999984741211, true));
  EXPECT_FALSE(contour::ReferenceFits(32768.0, true));
}

// The fraction goes before the range is judged: 2147483647.9 becomes 2147483647 and fits, and
// -2147483648.9 still reaches INT32_MIN. Comparing the untruncated value with the 32-bit limits
// would refuse both.
TEST(TimeToUnitsTest, TruncatesAndSaturates) {
  EXPECT_EQ(contour::TimeToUnits(4.9), 4);
  EXPECT_EQ(contour::TimeToUnits(-0.9), 0);
  EXPECT_EQ(contour::TimeToUnits(2147483647.9), 2147483647);
  EXPECT_EQ(contour::TimeToUnits(2147483646.5), 2147483646);
  EXPECT_EQ(contour::TimeToUnits(-2147483647.5), -2147483647);
  EXPECT_EQ(contour::TimeToUnits(-2147483648.9), INT32_MIN);
  EXPECT_EQ(contour::TimeToUnits(1e300), INT32_MAX);
  EXPECT_EQ(contour::TimeToUnits(kNaN), 0);
  EXPECT_TRUE(contour::TimeFits(2147483647.9));
  EXPECT_FALSE(contour::TimeFits(2147483648.0));
  EXPECT_TRUE(contour::TimeFits(-2147483648.9));
  EXPECT_FALSE(contour::TimeFits(-2147483649.0));
}

}  // namespace
