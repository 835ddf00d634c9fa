// Values held at the precision of their drive type.
#include "host/setup.h"

#include <gtest/gtest.h>

#include "host/array_parameter.h"
#include "host/value.h"

namespace {

struct ValueCase {
  tagVarType type;
  double in;
  double out;
};

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, HoldsTheValueAtTheTypesPrecision) {
  CQX_Value value;
  value.SetValue(GetParam().type, GetParam().in);
  // The comparison is exact, with no tolerance: the rounded results are whole numbers or multiples
  // of 1/65536, which a double holds exactly.
  EXPECT_EQ(value.GetValue(GetParam().type), GetParam().out);
}

// Integer types round halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and stop at the
// type's limits; NaN gives 0. VT_FIXED rounds and stops likewise in steps of 1/65536: 0.1 * 65536
// = 6553.6 becomes 6554 steps, and 40000 stops at 2147483647 steps.
INSTANTIATE_TEST_SUITE_P(
    Rounding, ValueTest,
    ::testing::Values(ValueCase{VT_INT16, 2.5, 3.0}, ValueCase{VT_INT16, -2.5, -3.0},
                      ValueCase{VT_INT16, 2.4999, 2.0}, ValueCase{VT_INT16, 40000.0, 32767.0},
                      ValueCase{VT_INT16, -1e300, -32768.0},
                      ValueCase{VT_INT16, std::numeric_limits<double>::infinity(), 32767.0},
                      ValueCase{VT_INT16, std::numeric_limits<double>::quiet_NaN(), 0.0},
                      ValueCase{VT_INT32, -0.0, 0.0}, ValueCase{VT_UINT16, -3.0, 0.0},
                      ValueCase{VT_INT32, 3e9, 2147483647.0},
                      ValueCase{VT_FIXED, 1.0 / 131072.0, 1.0 / 65536.0},
                      ValueCase{VT_FIXED, 0.1, 6554.0 / 65536.0},
                      ValueCase{VT_FIXED, 40000.0, 2147483647.0 / 65536.0},
                      ValueCase{VT_DOUBLE, 0.1, 0.1}));

}  // namespace
