// Array parameters: the conversion between physical and internal units.
#include "host/setup.h"

#include <gtest/gtest.h>

#include "host/array_parameter.h"
#include "host/value.h"

namespace {

TEST(ArrayParameterTest, PhysicalUnitsConvertWithoutLosingAUnitToRounding) {
  CQX_Setup setup;
  CQX_ArrayParameter time(setup);
  time.Bind(*setup.FindVariable("ATIME", 1));
  time.SetUnitOfValues(2);  // s
  time.Values() = {0.0, 0.29, 1.5, 0.0004};
  EXPECT_EQ(time.GetValueInInternalUnit(1), 290.0);
  EXPECT_EQ(time.GetValueInInternalUnit(2), 1500.0);
  EXPECT_NEAR(time.GetValueInInternalUnit(3), 0.4, 1e-12);
  time.SelectUnit(1);  // ms keeps the meaning of every value
  EXPECT_EQ(time.GetSelectedUnit(), "ms");
  EXPECT_NEAR(time.GetValue(1), 290.0, 1e-9);
  EXPECT_EQ(time.GetMax(), 2147483647.0);
}

}  // namespace
