// The drive code written for records, byte for byte.
#include <gtest/gtest.h>

#include "codegen/segment_rule.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::testing::Lines;
using contour::testing::RecordFixture;

// Feeds the text of a record through reading and compares the drive code written from it with an
// exact expected text. Each case runs through two tests: one calls the generator alone, the other
// runs the point check and then the translation that checks and writes in one pass. Both tests
// take the same expected code, so a change in the number format, the order of lines or the
// rounding of increments shows up in both. A fresh fixture is built for each run, so no state
// passes between cases.
struct CodeCase {
  const char* name;
  std::string text;
  std::string code;
};

class GenerateCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(GenerateCodeTest, WritesTheSegmentsByteForByte) {
  RecordFixture f;
  // An empty result means the text was read. The assertion ends the test here otherwise, so that
  // code is not compared for a record that was not filled from the text.
  ASSERT_EQ(f.Read(GetParam().text), "");
  EXPECT_EQ(f.data.GenerateCode().Str(), GetParam().code);
}

// The translation checks and writes in one pass; on a record that passes the check it must
// write what the generator writes, and on one that fails give the check's message and no code.
TEST_P(GenerateCodeTest, OnePassTranslationWritesTheSameCode) {
  RecordFixture f;
  ASSERT_EQ(f.Read(GetParam().text), "");
  // Both indexes start at the same odd value, -7. If the check leaves its index untouched, the
  // one-pass translation has to leave its own untouched too, and a stray write of 0 would be
  // noticed.
  int checkIndex = -7;
  const std::string check = f.data.CheckPoints(checkIndex).Str();
  int index = -7;
  // The string starts non-empty so that the test proves the old content is replaced when code is
  // written, and cleared when the check fails.
  CString code("left over");
  EXPECT_EQ(f.data.CheckAndGenerateCode(index, code).Str(), check);
  EXPECT_EQ(index, checkIndex);
  // The generator writes code without asking the check, so a case may list code and still fail the
  // check. The one-pass translation must then give an empty string.
  EXPECT_EQ(code.Str(), check.empty() ? GetParam().code : "");
}

// The triangle's second segment changes by -1000 over 15 units, which is -65536000 in steps of
// 1/65536. Divided by 15 and rounded away from zero this is -4369067, printed as -66.66667 for 14
// units; the last unit takes the remaining -4369062, printed as -66.66660. The update line follows
// the first SEG line, even when that segment still has its closing step to come. Times are cut to
// whole units before they are subtracted: 4.9 and 10.2 become 4 and 10, so 6 units. GoogleTest
// needs the case names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, GenerateCodeTest,
    ::testing::Values(
        CodeCase{
            "triangle",
            Lines({"Type=0", "StartPoint=0", "ATIME[IU]=0 10 25", "TPOS[IU]=0 1000 0",
                   "Execute=0"}),
            Lines({"  MODE PC;//Set Position Contouring",
                   "  TUM1;//Start from actual value of position reference",
                   "  SEG 10U, 100.00000;", "  UPD; //Execute immediate", "  SEG 14U, -66.66667;",
                   "  SEG 1U, -66.66660;", "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"closing_step_of_the_first_segment_after_the_execute_line",
                 Lines({"Type=0", "StartPoint=1", "ATIME[IU]=0 3", "TPOS[IU]=0 10", "Execute=0"}),
                 Lines({"  MODE PC;//Set Position Contouring", "  SEG 2U, 3.33334;",
                        "  UPD; //Execute immediate", "  SEG 1U, 3.33331;",
                        "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"closing_step_of_opposite_sign_and_zero_change",
                 Lines({"Type=1", "StartPoint=1", "ATIME[IU]=0 3 4",
                        "TSPD[IU]=0 1.52587890625e-05 1.52587890625e-05", "Execute=0"}),
                 Lines({"  MODE SC;//Set Speed Contouring", "  SEG 2U, 0.00002;",
                        "  UPD; //Execute immediate", "  SEG 1U, -0.00002;", "  SEG 1U, 0.00000;",
                        "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{
            "halfway_increment_rounded_away_from_zero",
            Lines({"Type=1", "StartPoint=0", "ATIME[IU]=0 64", "TSPD[IU]=0 1", "Execute=0"}),
            Lines({"  MODE SC;//Set Speed Contouring",
                   "  TUM1;//Start from actual value of speed reference", "  SEG 64U, 0.01563;",
                   "  UPD; //Execute immediate", "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"times_truncated_before_the_difference",
                 Lines({"Type=0", "StartPoint=1", "ATIME[IU]=0 4.9 10.2", "TPOS[IU]=0 4 10",
                        "Execute=0"}),
                 Lines({"  MODE PC;//Set Position Contouring", "  SEG 4U, 1.00000;",
                        "  UPD; //Execute immediate", "  SEG 6U, 1.00000;",
                        "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"whole_references_lose_their_fraction",
                 Lines({"Type=0", "StartPoint=1", "ATIME[IU]=0 2 4", "TPOS[IU]=0 2.9 -1.9",
                        "Execute=0"}),
                 Lines({"  MODE PC;//Set Position Contouring", "  SEG 2U, 1.00000;",
                        "  UPD; //Execute immediate", "  SEG 2U, -1.50000;",
                        "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"torque_with_its_initial_reference",
                 Lines({"Type=2", "ATIME[ms]=0 10", "IQ[A]=0.5 1", "Execute=0"}),
                 Lines({"  MODE TC;//Set Torque Contouring",
                        "  REF0 = 1000;//Initial reference set to 0.5[A]", "  SEG 10U, 100.00000;",
                        "  UPD; //Execute immediate", "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"voltage_on_event",
                 Lines({"Type=3", "ATIME[IU]=0 5", "UQREF[IU]=-3 0", "Execute=1", "EventType=1",
                        "EventInput=2", "EventLevel=1"}),
                 Lines({"  //Define event: When digital input 2 goes high", "  !IN#2 1;",
                        "  MODE VC;//Set Voltage Contouring",
                        "  REF0 = -3;//Initial reference set to -3[IU]", "  SEG 4U, 0.60001;",
                        "  UPD!; //Execute on event", "  SEG 1U, 0.59998;",
                        "  SEG 0, 0.0; //End of contouring"})},
        CodeCase{"single_point_gives_the_head_only",
                 Lines({"Type=1", "ATIME[IU]=0", "TSPD[IU]=0", "Execute=1", "EventType=0",
                        "EventDelay=5"}),
                 Lines({"  //Define event: After a delay of 5 time units", "  !RT 5;",
                        "  MODE SC;//Set Speed Contouring",
                        "  TUM1;//Start from actual value of speed reference"})}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
