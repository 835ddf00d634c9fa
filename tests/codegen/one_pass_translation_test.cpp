// The one-pass translation against the point check and the generator run one after the other,
// on lists built in memory, which may hold what reading would never hand over.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/support/record_fixture.h"

namespace {

using contour::testing::RecordFixture;

struct OnePassCase {
  const char* name;
  int type;
  std::vector<double> times;
  std::vector<double> references;
};

class OnePassTranslationTest : public ::testing::TestWithParam<OnePassCase> {};

// A fault gives the check's message and point and no code; a list that passes gives the
// generator's code, byte for byte.
TEST_P(OnePassTranslationTest, AgreesWithTheCheckAndTheGenerator) {
  const OnePassCase& c = GetParam();
  RecordFixture f;
  f.SetPoints(c.type, c.times, c.references);
  int checkIndex = -7;
  const std::string check = f.data.CheckPoints(checkIndex).Str();
  int index = -7;
  CString code("left over");
  EXPECT_EQ(f.data.CheckAndGenerateCode(index, code).Str(), check);
  EXPECT_EQ(index, checkIndex);
  EXPECT_EQ(code.Str(), check.empty() ? f.data.GenerateCode().Str() : "");
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int P = contour::CONTOURING_POSITION;
constexpr int S = contour::CONTOURING_SPEED;
constexpr int T = contour::CONTOURING_TORQUE;

INSTANTIATE_TEST_SUITE_P(
    Lists, OnePassTranslationTest,
    ::testing::Values(
        OnePassCase{"one_point", P, {0}, {0}}, OnePassCase{"counts_differ", P, {0, 1, 2}, {0, 1}},
        OnePassCase{"first_time_not_a_number", P, {kNaN, 1}, {0, 0}},
        OnePassCase{"first_reference_infinite", T, {0, 1}, {kInf, 0}},
        OnePassCase{"step_65536_after_a_good_one", P, {0, 3, 65539}, {0, 7, 7}},
        OnePassCase{"slope_too_sharp_at_the_third", P, {0, 3, 4, 5}, {0, 7, 8, 32776}},
        OnePassCase{"late_reference_infinite", S, {0, 1, 2}, {0, 0.5, kInf}},
        OnePassCase{"closing_steps_pass", P, {0, 3, 10, 11}, {0, 7, -5, 32762}},
        OnePassCase{"fixed_point_near_the_limit_passes", S, {0, 2, 65537}, {0, 32767.5, -32767}},
        OnePassCase{"torque_with_its_initial_reference_passes", T, {0, 5, 9}, {-300, 12, 12}}),
    [](const ::testing::TestParamInfo<OnePassCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
