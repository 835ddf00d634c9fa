// Writing the contouring record as parameter text, and reading it back.
#include <gtest/gtest.h>

#include "tests/support/record_fixture.h"

namespace {

using contour::testing::Lines;
using contour::testing::RecordFixture;

// Checks the parameter text in both directions: a fixture reads text into a record,
// WriteParameters puts the record back into a CString, and the result is compared with the text.
// The table covers records that come back unchanged, the two plain tests what the writer drops or
// normalizes. Each test builds its own fixture, so no record carries over.
struct RoundTripCase {
  const char* name;
  std::string text;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Reading a written record and writing it again gives the same text, byte for byte.
TEST_P(RoundTripTest, WritesBackWhatItRead) {
  RecordFixture f;
  // Read returns the error text, so an empty string means the record was accepted.
  ASSERT_EQ(f.Read(GetParam().text), "");
  // Text already in the string must survive, which shows that WriteParameters appends.
  CString written("kept ");
  f.data.WriteParameters(written);
  EXPECT_EQ(written.Str(), "kept " + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"position", Lines({"Type=0", "StartPoint=0", "ATIME[IU]=0 10 25",
                                         "TPOS[IU]=0 1000 0", "Execute=0"})},
        RoundTripCase{"position_start_point_one",
                      Lines({"Type=0", "StartPoint=1", "ATIME[ms]=0 0.5 0.00001",
                             "TPOS[deg]=0 -0.1 123456.789", "Execute=0"})},
        RoundTripCase{"speed_shortest_doubles",
                      Lines({"Type=1", "StartPoint=0", "ATIME[s]=0 0.1 0.30000000000000004",
                             "TSPD[rpm]=0 3.3333333333333335 -1.5", "Execute=0"})},
        RoundTripCase{"torque_without_start_point",
                      Lines({"Type=2", "ATIME[IU]=0 10", "IQ[A]=-2.5 16.3835", "Execute=0"})},
        RoundTripCase{"voltage_on_delay_event",
                      Lines({"Type=3", "ATIME[IU]=0 10", "UQREF[V]=1 2", "Execute=1", "EventType=0",
                             "EventDelay=250"})},
        RoundTripCase{"position_on_input_event",
                      Lines({"Type=0", "StartPoint=0", "ATIME[IU]=0 1", "TPOS[rad]=0 6.25",
                             "Execute=1", "EventType=1", "EventInput=4", "EventLevel=0"})},
        RoundTripCase{
            "speed_on_position_event",
            Lines({"Type=1", "StartPoint=1", "ATIME[IU]=0 1", "TSPD[rot/s]=0 1", "Execute=1",
                   "EventType=2", "EventPosition=-5000", "EventDirection=1"})},
        RoundTripCase{"motion_complete_event", Lines({"Type=2", "ATIME[IU]=0 1", "IQ[IU]=3 4",
                                                      "Execute=1", "EventType=3"})}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(WriteParametersTest, LeavesOutStartPointForTorqueAndTheEventWhenImmediate) {
  RecordFixture f;
  // The event keys are accepted although Execute=0, yet none of them comes back in the output.
  ASSERT_EQ(f.Read(Lines({"Type=2", "StartPoint=1", "ATIME[IU]=0 1", "IQ[IU]=0 1", "Execute=0",
                          "EventType=1", "EventInput=2", "EventLevel=1"})),
            "");
  EXPECT_EQ(f.data.m_nStartPoint, 1) << "read for every type, used only for two";
  CString written;
  f.data.WriteParameters(written);
  EXPECT_EQ(written.Str(), Lines({"Type=2", "ATIME[IU]=0 1", "IQ[IU]=0 1", "Execute=0"}));
}

TEST(WriteParametersTest, NegativeZeroIsWrittenAsZero) {
  RecordFixture f;
  // StartPoint is left out here and comes back as 0; -0 loses its sign in times and references
  // alike.
  ASSERT_EQ(f.Read(Lines({"Type=0", "ATIME[IU]=-0 1 2", "TPOS[IU]=-0 1 -0", "Execute=0"})), "");
  CString written;
  f.data.WriteParameters(written);
  EXPECT_EQ(written.Str(),
            Lines({"Type=0", "StartPoint=0", "ATIME[IU]=0 1 2", "TPOS[IU]=0 1 0", "Execute=0"}));
  RecordFixture again;
  EXPECT_EQ(again.Read(written.Str()), "");
}

}  // namespace
