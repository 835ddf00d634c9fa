// The point check: the first fault of a list and its point.
#include <gtest/gtest.h>

#include <limits>

#include "model/fixed_point.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::testing::RecordFixture;

// Also expected when the two lists differ in length, not just for fewer than two points.
constexpr const char* kCount = "Invalid number of points. You should have at least 2 points.";
// Serves for a step that is too long, for equal or backward times, and for times that do not fit
// in 32 bits.
constexpr const char* kTime = "Time-axis point is too far away from previous point.";
// Also reported for a reference that cannot be converted, such as NaN or infinity, even at point
// 0, which has no segment before it.
constexpr const char* kSlope = "Slope of segment is too sharp.";

struct CheckCase {
  const char* name;
  int type;
  // Two times in range can be too far apart for a signed 32-bit step: from -2147483648 to
  // 2147483647 is 4294967295.
  std::vector<double> times;
  // Whole references of -(2^47 - 1) and 2^47 - 1, once scaled by 65536, lie almost 2^64 apart,
  // more than a signed 64-bit difference holds.
  std::vector<double> references;
  const char* message;
  // The later point of a faulty segment, or the point holding an unusable value; 0 for a count
  // fault.
  int index;
};

// Builds the record in memory, bound as reading binds it, so that the check meets lists that
// reading would never hand it as well as those that it would.
class PointCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PointCheckTest, ReportsTheFirstFaultAndItsPoint) {
  const CheckCase& c = GetParam();
  RecordFixture f;
  f.SetPoints(c.type, c.times, c.references);
  // A value that no point can have, so a passing list also shows that CheckPoints leaves index
  // untouched.
  int index = -7;
  EXPECT_EQ(f.data.CheckPoints(index).Str(), c.message);
  EXPECT_EQ(index, c.message[0] == '\0' ? -7 : c.index);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int P = contour::CONTOURING_POSITION;  // whole-number references (signed 32-bit)
constexpr int S = contour::CONTOURING_SPEED;     // fixed-point references (type 7)
constexpr int T = contour::CONTOURING_TORQUE;

// Times are truncated before the step is taken, so 0 and 0.9 count as equal, and a step must lie
// in 1 to 65535. The slope is the change in 1/65536 units divided by the step, at most 2147483647
// in magnitude: 65535 over 2 gives 2147450880 and passes, 65536 over 2 gives 2147483648 and fails.
// A point's time is tested before its slope, and both before the next point, so a slope fault at
// point 2 hides a time fault at point 4.
INSTANTIATE_TEST_SUITE_P(
    Lists, PointCheckTest,
    ::testing::Values(
        CheckCase{"one_point", P, {0}, {0}, kCount, 0},
        CheckCase{"counts_differ", P, {0, 1, 2}, {0, 1}, kCount, 0},
        CheckCase{"triangle_passes", P, {0, 10, 25}, {0, 1000, 0}, "", 0},
        CheckCase{"step_65535_passes", P, {0, 65535}, {0, 0}, "", 0},
        CheckCase{"step_65536_fails", P, {0, 1, 65537}, {0, 0, 0}, kTime, 2},
        CheckCase{"equal_times", P, {0, 5, 5}, {0, 0, 0}, kTime, 2},
        CheckCase{"truncated_to_equal", P, {0, 0.9}, {0, 0}, kTime, 1},
        CheckCase{"backward", P, {0, 10, 4}, {0, 0, 0}, kTime, 2},
        CheckCase{"whole_32767_per_unit_passes", P, {0, 1}, {0, 32767}, "", 0},
        CheckCase{"whole_32768_per_unit_fails", P, {0, 1}, {0, 32768}, kSlope, 1},
        CheckCase{"whole_minus_32768_per_unit_fails", P, {0, 1}, {0, -32768}, kSlope, 1},
        CheckCase{"whole_65535_over_two_passes", P, {0, 2}, {0, 65535}, "", 0},
        CheckCase{"whole_65536_over_two_fails", P, {0, 2}, {0, 65536}, kSlope, 1},
        CheckCase{"whole_fraction_dropped_first", P, {0, 1}, {0, 32767.9}, "", 0},
        CheckCase{"fixed_limit_passes", S, {0, 1}, {0, 2147483647.0 / 65536.0}, "", 0},
        CheckCase{
            "fixed_limit_negative_passes", S, {0, 1}, {-2147483647.0 / 65536.0 + 1, 1}, "", 0},
        CheckCase{"fixed_just_over_fails", S, {0, 1}, {0, -32768}, kSlope, 1},
        CheckCase{"slope_before_time_fault", P, {0, 1, 2, 3, 3}, {0, 0, 40000, 0, 0}, kSlope, 2},
        CheckCase{"time_tested_before_slope", P, {0, 0, 1}, {0, 99999, 0}, kTime, 1},
        CheckCase{"torque_free_first_reference", T, {0, 100}, {-32768, 32767}, "", 0},
        // Values that reading refuses: the check refuses them too, at the point that holds them.
        CheckCase{"time_nan", P, {0, kNaN}, {0, 0}, kTime, 1},
        CheckCase{"time_infinite", P, {0, 1, kInf}, {0, 0, 0}, kTime, 2},
        CheckCase{"time_beyond_32_bits", P, {0, 4294967296.0}, {0, 0}, kTime, 1},
        CheckCase{"first_time_beyond_32_bits", P, {-3e9, 1}, {0, 0}, kTime, 0},
        CheckCase{"reference_nan", P, {0, 1}, {0, kNaN}, kSlope, 1},
        CheckCase{"whole_reference_at_2_pow_47", P, {0, 1}, {0, 140737488355328.0}, kSlope, 1},
        CheckCase{"first_reference_infinite", T, {0, 1}, {-kInf, 0}, kSlope, 0},
        CheckCase{"fixed_reference_beyond_32_bits", S, {0, 1}, {0, 40000}, kSlope, 1},
        CheckCase{"whole_change_overflows_64_bits",
                  T,
                  {0, 1},
                  {-140737488355327.0, 140737488355327.0},
                  kSlope,
                  1},
        CheckCase{
            "step_across_the_32_bit_range", P, {-2147483648.0, 2147483647.0}, {0, 0}, kTime, 1}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
