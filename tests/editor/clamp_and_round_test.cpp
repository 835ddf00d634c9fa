// The editor's clamp-and-round rule for typed and dragged values.
#include <gtest/gtest.h>

#include <limits>

#include "editor/editor_dlg.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::testing::Lines;
using contour::testing::RecordFixture;

// Passes a number through the editor's clamp-and-round step and compares the result exactly. A
// small record is read first because its type and units decide the limits and the step size; the
// case then picks the time or the reference array. Input and output are both in the unit named in
// the record.
struct ClampCase {
  const char* name;
  std::string text;
  bool time;  // the time array, else the reference array
  double in;
  double out;
};

class ClampAndRoundTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAndRoundTest, ClampsToTheLimitsAndRoundsThroughTheDriveType) {
  const ClampCase& c = GetParam();
  RecordFixture f;
  ASSERT_EQ(f.Read(c.text), "");
  double v = c.in;
  // The value is changed in place, so a copy is passed and the case stays constant.
  CEditorDlg::ClampAndRound(c.time ? f.data.m_Time : f.data.m_Reference, v);
  // The comparison has no tolerance: the expected number must be the very double that converting
  // back from drive units gives.
  EXPECT_EQ(v, c.out);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// A current of 1.00026 A is 2000.52 drive units at 2000 per ampere, rounds to 2001 and comes back
// as 1.0005. The lower limit of -32768 units likewise appears as -16.384 A. Speed keeps a fraction
// in steps of 1/65536, so 0.1 becomes 6554/65536.
INSTANTIATE_TEST_SUITE_P(
    Values, ClampAndRoundTest,
    ::testing::Values(
        ClampCase{"time_rounds_to_whole_units",
                  Lines({"Type=0", "ATIME[IU]=0", "TPOS[IU]=0", "Execute=0"}), true, 2.5, 3},
        ClampCase{"time_negative_raised_to_zero",
                  Lines({"Type=0", "ATIME[IU]=0", "TPOS[IU]=0", "Execute=0"}), true, -4, 0},
        ClampCase{"time_beyond_limit", Lines({"Type=0", "ATIME[IU]=0", "TPOS[IU]=0", "Execute=0"}),
                  true, 1e12, 2147483647},
        ClampCase{"time_infinite", Lines({"Type=0", "ATIME[IU]=0", "TPOS[IU]=0", "Execute=0"}),
                  true, kInf, 2147483647},
        ClampCase{"time_in_seconds_to_whole_milliseconds",
                  Lines({"Type=0", "ATIME[s]=0", "TPOS[IU]=0", "Execute=0"}), true, 0.0126, 0.013},
        ClampCase{"speed_fixed_point_step",
                  Lines({"Type=1", "ATIME[IU]=0", "TSPD[IU]=0", "Execute=0"}), false, 0.1,
                  6554.0 / 65536.0},
        ClampCase{"current_in_amperes_rounds_to_units",
                  Lines({"Type=2", "ATIME[IU]=0", "IQ[A]=0", "Execute=0"}), false, 1.00026, 1.0005},
        ClampCase{"current_clamped_to_its_limit",
                  Lines({"Type=2", "ATIME[IU]=0", "IQ[A]=0", "Execute=0"}), false, -100, -16.384},
        ClampCase{"position_half_away_from_zero",
                  Lines({"Type=0", "ATIME[IU]=0", "TPOS[IU]=0", "Execute=0"}), false, -2.5, -3}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
