// The two-rate rule's drive code, byte for byte, for records of every kind of head and segment.
#include <gtest/gtest.h>

#include "codegen/rule_code.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::codegen::GenerateCodeByRule;
using contour::codegen::SegmentRule;
using contour::testing::Lines;
using contour::testing::RecordFixture;

// Reads a record and compares the code generated under the two-rate rule with an exact expected
// text. An uneven segment becomes two lines whose increments differ by one step of 1/65536, the
// higher one first; an even segment stays one line. The cases combine this with heads that start
// from the actual value, set an initial reference or wait for an event.
struct TwoRateCase {
  const char* name;
  std::string text;
  std::string code;
};

class TwoRateCodeTest : public ::testing::TestWithParam<TwoRateCase> {};

TEST_P(TwoRateCodeTest, WritesTheSegmentsByteForByte) {
  RecordFixture f;
  // Reading has to succeed first; otherwise the comparison below would judge a record that was not
  // filled from the case.
  ASSERT_EQ(f.Read(GetParam().text), "");
  // The rule is passed explicitly, so these expectations hold for the two-rate rule alone and
  // differ from the default rule's wherever a division leaves a remainder.
  EXPECT_EQ(GenerateCodeByRule(f.data, SegmentRule::kTwoRate).Str(), GetParam().code);
}

// With q the change divided by the units, rounded down, and r the remainder, r units run at q + 1
// and the others at q. In the triangle, -65536000 over 15 gives q = -4369067 and r = 5, so 5 units
// at -66.66666 come before 10 units at -66.66667. Rounding toward zero instead would give a
// negative remainder and no valid length for the first line. The update line comes after the first
// line written, so it falls between the two lines of a split first segment.
INSTANTIATE_TEST_SUITE_P(
    Records, TwoRateCodeTest,
    ::testing::Values(
        // The default rule climbs to almost two counts here and falls back in its closing step.
        TwoRateCase{
            "one_count_over_the_longest_step_never_reverses",
            Lines({"Type=0", "StartPoint=0", "ATIME[IU]=0 65535", "TPOS[IU]=0 1", "Execute=0"}),
            Lines({"  MODE PC;//Set Position Contouring",
                   "  TUM1;//Start from actual value of position reference", "  SEG 1U, 0.00003;",
                   "  UPD; //Execute immediate", "  SEG 65534U, 0.00002;",
                   "  SEG 0, 0.0; //End of contouring"})},
        TwoRateCase{"triangle_with_an_exact_and_a_falling_segment",
                    Lines({"Type=0", "StartPoint=1", "ATIME[IU]=0 10 25", "TPOS[IU]=0 1000 0",
                           "Execute=0"}),
                    Lines({"  MODE PC;//Set Position Contouring", "  SEG 10U, 100.00000;",
                           "  UPD; //Execute immediate", "  SEG 5U, -66.66666;",
                           "  SEG 10U, -66.66667;", "  SEG 0, 0.0; //End of contouring"})},
        // A fall of one step over three units: q + 1 is 0, so the first line holds still.
        TwoRateCase{"falling_by_less_than_one_step_a_unit",
                    Lines({"Type=1", "StartPoint=1", "ATIME[IU]=0 3",
                           "TSPD[IU]=0 -1.52587890625e-05", "Execute=0"}),
                    Lines({"  MODE SC;//Set Speed Contouring", "  SEG 2U, 0.00000;",
                           "  UPD; //Execute immediate", "  SEG 1U, -0.00002;",
                           "  SEG 0, 0.0; //End of contouring"})},
        TwoRateCase{"initial_reference_of_a_torque_motion",
                    Lines({"Type=2", "ATIME[IU]=0 3 7", "IQ[IU]=5 15 15", "Execute=0"}),
                    Lines({"  MODE TC;//Set Torque Contouring",
                           "  REF0 = 5;//Initial reference set to 5[IU]", "  SEG 1U, 3.33334;",
                           "  UPD; //Execute immediate", "  SEG 2U, 3.33333;", "  SEG 4U, 0.00000;",
                           "  SEG 0, 0.0; //End of contouring"})},
        TwoRateCase{"execute_on_event_after_the_first_line",
                    Lines({"Type=0", "StartPoint=1", "ATIME[IU]=0 3 8", "TPOS[IU]=0 7 8",
                           "Execute=1", "EventType=1", "EventInput=3", "EventLevel=1"}),
                    Lines({"  //Define event: When digital input 3 goes high", "  !IN#3 1;",
                           "  MODE PC;//Set Position Contouring", "  SEG 1U, 2.33334;",
                           "  UPD!; //Execute on event", "  SEG 2U, 2.33333;", "  SEG 1U, 0.20001;",
                           "  SEG 4U, 0.20000;", "  SEG 0, 0.0; //End of contouring"})}));

}  // namespace
