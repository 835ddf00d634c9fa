// Which contouring types a setup offers.
#include <gtest/gtest.h>

#include "host/motion.h"
#include "host/setup.h"
#include "model/contouring_type.h"
#include "model/internal_data.h"

namespace {

struct AvailabilityCase {
  const char* name;
  const char* json;
  // Whether Position, Speed, Torque and Voltage are offered, in that order.
  bool types[4];
  // Kept apart from the types because all four can be offered while contouring itself is not, as
  // without ATIME or with a motion controller.
  bool contouring;
};

class AvailabilityTest : public ::testing::TestWithParam<AvailabilityCase> {};

TEST_P(AvailabilityTest, FollowsTheOptionsAndVariables) {
  CQX_Setup setup = CQX_Setup::FromJson(GetParam().json, "setup.json");
  for (int type = 0; type < 4; ++type) {
    // The loop index doubles as the enum value, so ContouringType has to keep the numbers 0 to 3
    // in the order of the types array.
    EXPECT_EQ(contour::IsTypeAvailable(setup, static_cast<contour::ContouringType>(type)),
              GetParam().types[type])
        << "type " << type;
  }
  EXPECT_EQ(contour::IsContouringAvailable(setup), GetParam().contouring);
}

// An empty setup offers everything, so absent options and an absent variable list refuse nothing.
// A type needs its reference variable: a list of ATIME and TSPD leaves Speed alone.
// IsClosedPosition refuses at 0 but not at -5, so the value need not be 1. Voltage ignores
// IsClosedCurrent but is refused by IsStepperOpenLoop. Contouring as a whole takes ATIME, at least
// one offered type and no motion controller.
INSTANTIATE_TEST_SUITE_P(
    Setups, AvailabilityTest,
    ::testing::Values(
        AvailabilityCase{"default", "{}", {true, true, true, true}, true},
        AvailabilityCase{"position_option_without_TPOS",
                         R"({"variables": ["ATIME", "TSPD"]})",
                         {false, true, false, false},
                         true},
        AvailabilityCase{"voltage_refused_by_stepper_option",
                         R"({"options": {"IsStepperOpenLoop": 1}})",
                         {true, true, true, false},
                         true},
        AvailabilityCase{
            "voltage_whatever_current_says",
            R"({"options": {"IsClosedPosition": 0, "IsClosedSpeed": 0, "IsClosedCurrent": 0}})",
            {false, false, false, true},
            true},
        AvailabilityCase{"all_types_without_ATIME",
                         R"({"variables": ["TPOS", "TSPD", "IQ", "UQREF"]})",
                         {true, true, true, true},
                         false},
        AvailabilityCase{
            "motion_controller", R"({"motionController": true})", {true, true, true, true}, false},
        AvailabilityCase{
            "nothing_offered",
            R"({"options": {"IsClosedPosition": 0, "IsClosedSpeed": 0, "IsClosedCurrent": 0, "IsStepperOpenLoop": 1}})",
            {false, false, false, false},
            false},
        AvailabilityCase{"option_value_other_than_one",
                         R"({"options": {"IsClosedPosition": -5}, "variables": ["ATIME", "TPOS"]})",
                         {true, false, false, false},
                         true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
