/*
 * Runs contouring parameter texts through ReadParameters and compares the messages, the return
 * value and the record left behind. Each case pairs a setup, which decides the offered types, with
 * a text of name and value entries. Reading does not stop at a fault: it adds a message and goes
 * on to later entries, so a failed read leaves a partly filled record instead of the one before
 * it. The last tests build the default text, read it back, and reset the points for a type that
 * has no reference variable.
 */
#include <gtest/gtest.h>

#include "tests/support/record_fixture.h"

namespace {

using contour::testing::Lines;
using contour::testing::RecordFixture;

struct ReadCase {
  const char* name;
  // The setup decides more than the offered types: with a motion controller the largest EventType
  // is 2, so an entry of 3 is refused.
  const char* setup;
  // Layout is free: blank lines and a bare LF are accepted, spaces may surround names, units and
  // the equals sign, and spaces or tabs separate the values. A comma is no separator, so 1,5 is
  // one unreadable value.
  std::string text;
  // Entry messages end in CRLF, but a fault of the points as a whole, such as "Invalid parameter
  // TPOS.", has no line break, so in event_problem the next message follows directly. Value
  // numbers count from 0: in "ATIME[IU]=0 1,5" the unreadable text is value 1.
  std::string errors;
  // The record after reading.
  int type;
  // A fault in either the time or the reference entry puts both lists back to the single value 0.
  // A refused Type alone does not: torque_not_offered keeps the times 0 and 10 and ends with no
  // references.
  std::vector<double> times;
  // Position must start at time 0 and reference 0. Torque may start at reference 5, while Voltage
  // is refused for a first time of 2. The message names the reference variable even when the first
  // time is at fault.
  std::vector<double> references;
  // A missing or out-of-range StartPoint gives 0 without a message, unlike Type and Execute, so 7
  // reads as 0 and the read still succeeds.
  int startPoint;
  // With 0 the event entries are not judged, so EventType=9 raises no message; with 1 they are
  // required. An out-of-range Execute leaves 0, while faults in the points or the event do not
  // undo a 1.
  int execute;
  // Tells a reset from accepted points: these keep the unit written in the entry, while a reset
  // selects ms.
  const char* timeUnit;
  // Null leaves the bound variable unchecked. UNKNOWN is what a reset binds when the type is -1.
  const char* referenceVariable;
};

class ReadParametersTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadParametersTest, GivesTheMessagesAndTheRecord) {
  const ReadCase& c = GetParam();
  RecordFixture f(CQX_Setup::FromJson(c.setup, "setup.json"));
  // Text put in beforehand, so that a read which added to the caller's string instead of replacing
  // it would fail here.
  CString errors("left over");
  const int result = f.data.ReadParameters(CString(c.text), errors);
  EXPECT_EQ(errors.Str(), c.errors);
  // The result tells only whether there were messages, 1 for none and 0 for one or more; it is not
  // a count.
  EXPECT_EQ(result, c.errors.empty() ? 1 : 0);
  // A type in range but not offered is stored as -1. A missing, unreadable or out-of-range Type
  // keeps the Position that the record started with, and the points are then read as Position
  // points.
  EXPECT_EQ(f.data.m_nType, c.type);
  EXPECT_EQ(f.data.m_Time.Values(), c.times);
  EXPECT_EQ(f.data.m_Reference.Values(), c.references);
  EXPECT_EQ(f.data.m_nStartPoint, c.startPoint);
  EXPECT_EQ(f.data.m_nExecute, c.execute);
  EXPECT_EQ(f.data.m_Time.GetSelectedUnit().Str(), c.timeUnit);
  if (c.referenceVariable != nullptr) {
    EXPECT_EQ(f.data.m_Reference.GetVariable().GetName(), c.referenceVariable);
  }
}

const char* const kAll = "{}";
// Takes away Torque, so Type=2 is within the range 0 to 3 and still refused.
const char* const kNoCurrentLoop = R"({"options": {"IsClosedCurrent": 0}})";

// A value can fail in four ways, each with its own message: it is no number, it is too large for a
// double (1e999), it is inf or nan, or it lies outside the variable's limits in the written unit.
// For IQ in A the limits -16.384 and 16.3835 are -32768 and 32767 times 0.0005, so 16.4 is
// refused. Unit faults list the units that the variable accepts.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadParametersTest,
    ::testing::Values(
        ReadCase{"position_triangle",
                 kAll,
                 Lines({"Type=0", "StartPoint=0", "ATIME[IU]=0 10 25", "TPOS[IU]=0 1000 0",
                        "Execute=0"}),
                 "",
                 0,
                 {0, 10, 25},
                 {0, 1000, 0},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"lf_blank_lines_and_spaces",
                 kAll,
                 "\n  Type = 1 \nATIME [ ms ] =  0   5\t7 \n\nTSPD[rpm]=0 -3.5 1e2\nExecute=0\n",
                 "",
                 1,
                 {0, 5, 7},
                 {0, -3.5, 100},
                 0,
                 0,
                 "ms",
                 "TSPD"},
        ReadCase{"start_point_missing_reads_as_zero",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"start_point_one",
                 kAll,
                 Lines({"Type=0", "StartPoint=1", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "",
                 0,
                 {0, 1},
                 {0, 1},
                 1,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"start_point_out_of_range_is_silent",
                 kAll,
                 Lines({"Type=0", "StartPoint=7", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"position_first_reference_not_zero",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 10", "TPOS[IU]=5 1000", "Execute=0"}),
                 "Invalid parameter TPOS.",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"position_first_time_not_zero",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=1 10", "TPOS[IU]=0 1000", "Execute=0"}),
                 "Invalid parameter TPOS.",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"torque_first_reference_is_free",
                 kAll,
                 Lines({"Type=2", "ATIME[IU]=0 10", "IQ[IU]=5 100", "Execute=0"}),
                 "",
                 2,
                 {0, 10},
                 {5, 100},
                 0,
                 0,
                 "IU",
                 "IQ"},
        ReadCase{"speed_counts_differ",
                 kAll,
                 Lines({"Type=1", "ATIME[IU]=0 10 20", "TSPD[IU]=0 1", "Execute=0"}),
                 "Invalid parameter TSPD.",
                 1,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TSPD"},
        ReadCase{"voltage_first_time_not_zero",
                 kAll,
                 Lines({"Type=3", "ATIME[IU]=2 10", "UQREF[IU]=0 1", "Execute=0"}),
                 "Invalid parameter UQREF.",
                 3,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "UQREF"},
        ReadCase{"time_entry_without_values",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=", "TPOS[IU]=0", "Execute=0"}),
                 "Invalid parameter ATIME.",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"torque_not_offered",
                 kNoCurrentLoop,
                 Lines({"Type=2", "ATIME[IU]=0 10", "IQ[IU]=0 100", "Execute=0"}),
                 "Invalid parameter Type.\r\n",
                 -1,
                 {0, 10},
                 {},
                 0,
                 0,
                 "IU",
                 nullptr},
        ReadCase{"type_missing_keeps_position_and_reads_on",
                 kAll,
                 Lines({"ATIME[IU]=0 1", "TPOS[IU]=0 1"}),
                 "Entry \"Type\" is missing.\r\nEntry \"Execute\" is missing.\r\n",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"type_out_of_range",
                 kAll,
                 Lines({"Type=4", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"Type\": 4 is outside the range 0 to 3.\r\n",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"type_not_a_number",
                 kAll,
                 Lines({"Type=Position", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"Type\": \"Position\" is not a whole number.\r\n",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"time_missing",
                 kAll,
                 Lines({"Type=0", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\" is missing.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"unknown_unit",
                 kAll,
                 Lines({"Type=0", "ATIME[min]=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\": \"min\" is not a unit of ATIME (IU, ms, s).\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"no_unit",
                 kAll,
                 Lines({"Type=0", "ATIME=0 1", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\" has no unit; write it as ATIME[unit] with one of IU, ms, s.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"value_not_a_number",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1,5", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\", value 1: \"1,5\" is not a number.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"value_not_finite",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=0 inf", "Execute=0"}),
                 "Entry \"TPOS\", value 1: inf is not finite.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"value_nan",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 nan", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\", value 1: nan is not finite.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"value_beyond_double",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1e999", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\", value 1: 1e999 is out of range.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"value_outside_limits",
                 kAll,
                 Lines({"Type=2", "ATIME[IU]=0 1", "IQ[A]=0 16.4", "Execute=0"}),
                 "Entry \"IQ\", value 1: 16.4 is outside the limits -16.384 to 16.3835 A.\r\n",
                 2,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "IQ"},
        ReadCase{"negative_time",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 -1", "TPOS[IU]=0 1", "Execute=0"}),
                 "Entry \"ATIME\", value 1: -1 is outside the limits 0 to 2147483647 IU.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "TPOS"},
        ReadCase{"execute_out_of_range",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=2"}),
                 "Entry \"Execute\": 2 is outside the range 0 to 1.\r\n",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"several_problems_in_one_read",
                 kNoCurrentLoop,
                 Lines({"Type=2", "ATIME[IU]=0 x", "Execute=9"}),
                 "Invalid parameter Type.\r\nEntry \"ATIME\", value 1: \"x\" is not a "
                 "number.\r\nEntry \"Execute\": 9 is outside the range 0 to 1.\r\n",
                 -1,
                 {0},
                 {0},
                 0,
                 0,
                 "ms",
                 "UNKNOWN"},
        ReadCase{"event_entries_ignored_when_immediate",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=0", "EventType=9"}),
                 "",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 0,
                 "IU",
                 "TPOS"},
        ReadCase{"event_read_when_on_event",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=1", "EventType=1",
                        "EventInput=3", "EventLevel=0"}),
                 "",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 1,
                 "IU",
                 "TPOS"},
        ReadCase{"event_problem",
                 kAll,
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=5 1", "Execute=1", "EventType=1",
                        "EventInput=16"}),
                 "Invalid parameter TPOS.Entry \"EventInput\": 16 is outside the range 0 to "
                 "15.\r\nEntry \"EventLevel\" is missing.\r\n",
                 0,
                 {0},
                 {0},
                 0,
                 1,
                 "ms",
                 "TPOS"},
        ReadCase{"motion_complete_event_refused_for_motion_controller",
                 R"({"motionController": true})",
                 Lines({"Type=0", "ATIME[IU]=0 1", "TPOS[IU]=0 1", "Execute=1", "EventType=3"}),
                 "Entry \"EventType\": 3 is outside the range 0 to 2.\r\n",
                 0,
                 {0, 1},
                 {0, 1},
                 0,
                 1,
                 "IU",
                 "TPOS"}),
    [](const auto& c) { return std::string(c.param.name); });

// The default is the first offered type in the order Position, Speed, Torque, Voltage: the second
// setup offers both Speed and Voltage and gets Speed. The last setup offers none of them and still
// gets Voltage, so a default text does not prove that its type is offered.
TEST(DefaultParametersTest, AreTheSinglePointInTheDefaultUnitsReferenceFirst) {
  struct Case {
    const char* setup;
    std::string text;
  };
  for (
      const Case& c :
      {Case{"{}", Lines({"Type=0", "TPOS[rot]=0", "ATIME[ms]=0", "Execute=0"})},
       Case{R"({"options": {"IsClosedPosition": 0, "IsClosedCurrent": 0}})",
            Lines({"Type=1", "TSPD[rpm]=0", "ATIME[ms]=0", "Execute=0"})},
       Case{R"({"options": {"IsClosedPosition": 0, "IsClosedSpeed": 0}})",
            Lines({"Type=2", "IQ[A]=0", "ATIME[ms]=0", "Execute=0"})},
       Case{
           R"({"options": {"IsClosedPosition": 0, "IsClosedSpeed": 0, "IsClosedCurrent": 0, "IsStepperOpenLoop": 1}})",
           Lines({"Type=3", "UQREF[V]=0", "ATIME[ms]=0", "Execute=0"})}}) {
    RecordFixture f(CQX_Setup::FromJson(c.setup, "setup.json"));
    // Differs from the default type in three of the four setups, so that building the text by way
    // of m_nType without putting it back would show below.
    f.data.m_nType = 2;
    EXPECT_EQ(f.data.BuildDefaultParameters().Str(), c.text) << c.setup;
    EXPECT_EQ(f.data.m_nType, 2) << "the defaults change nothing in the record";
  }
}

// The reference entry stands before ATIME here, the reverse of the read cases, so reading cannot
// depend on that order. StartPoint is absent from the default text and reads as 0.
TEST(DefaultParametersTest, ReadBackAsTheSingleZeroPoint) {
  RecordFixture f;
  const std::string text = f.data.BuildDefaultParameters().Str();
  // A single point reads without a message although CheckPoints wants at least two: that minimum
  // belongs to the point check, not to reading.
  EXPECT_EQ(f.Read(text), "");
  EXPECT_EQ(f.data.m_Time.Values(), std::vector<double>{0});
  EXPECT_EQ(f.data.m_Reference.Values(), std::vector<double>{0});
  EXPECT_EQ(f.data.m_nStartPoint, 0);
  EXPECT_EQ(f.data.m_nExecute, 0);
}

// A type of -1, which reading leaves for a type that is not offered, selects no reference
// variable. ResetPoints still gives the references a variable, a unit and one value, so the record
// stays usable. The time axis does not depend on the type and is bound to ATIME as usual.
TEST(ResetPointsTest, BindsAnUnusableTypeToTheStandIn) {
  RecordFixture f;
  f.data.m_nType = -1;
  f.data.ResetPoints();
  EXPECT_EQ(f.data.m_Reference.GetVariable().GetName(), "UNKNOWN");
  EXPECT_EQ(f.data.m_Reference.GetSelectedUnit().Str(), "IU");
  EXPECT_EQ(f.data.m_Reference.Values(), std::vector<double>{0});
  EXPECT_EQ(f.data.m_Time.GetVariable().GetName(), "ATIME");
  EXPECT_EQ(f.data.m_Time.Values(), std::vector<double>{0});
}

}  // namespace
