// Tests of what the reading's refusals stand for: each refusal of a text with the rule it breaks,
// and the same words for a record filled from arrays.
#include "workbench/reading_detail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/motion.h"
#include "host/setup.h"
#include "workbench/motion_record.h"

namespace {

struct ReadingCase {
  const char* name;
  const char* setup;
  const char* text;
  std::vector<std::string> faults;
};

class ReadingFaultsTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingFaultsTest, SaysWhichRuleEachRefusalBreaks) {
  CQX_Setup setup = CQX_Setup::Load(GetParam().setup);
  CQX_Motion motion;
  CInternalData data(setup, motion);
  const CString text(GetParam().text);
  CString errors;
  ASSERT_EQ(data.ReadParameters(text, errors), 0);
  EXPECT_EQ(contour::workbench::ReadingFaults(setup, text, errors.View()), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingFaultsTest,
    ::testing::Values(
        ReadingCase{"counts_differ",
                    "default",
                    "Type=0\r\nATIME[IU]=0 10 20\r\nTPOS[IU]=0 1\r\nExecute=0\r\n",
                    {"Invalid parameter TPOS.\nEntry \"TPOS\" holds 2 references for the 3 times "
                     "of \"ATIME\"; give one reference for each time"}},
        ReadingCase{"first_time_not_zero",
                    "default",
                    "Type=3\r\nATIME[ms]=2.5 10\r\nUQREF[V]=0 1\r\nExecute=0\r\n",
                    {"Invalid parameter UQREF.\nEntry \"ATIME\", value 0: the first time is 2.5 "
                     "ms, not 0"}},
        ReadingCase{"first_reference_not_zero",
                    "default",
                    "Type=1\r\nATIME[IU]=0 10\r\nTSPD[rpm]=-2 1\r\nExecute=0\r\n",
                    {"Invalid parameter TSPD.\nEntry \"TSPD\", value 0: the first reference is -2 "
                     "rpm, not 0; a speed motion starts from 0"}},
        ReadingCase{"every_part_of_the_lists_rule",
                    "default",
                    "Type=0\r\nATIME[IU]=1 10\r\nTPOS[IU]=5\r\nExecute=0\r\n",
                    {"Invalid parameter TPOS.\nEntry \"TPOS\" holds 1 references for the 2 times "
                     "of \"ATIME\"; give one reference for each time\nEntry \"ATIME\", value 0: "
                     "the first time is 1 IU, not 0\nEntry \"TPOS\", value 0: the first reference "
                     "is 5 IU, not 0; a position motion starts from 0"}},
        ReadingCase{"time_entry_without_values",
                    "default",
                    "Type=0\r\nATIME[IU]=\r\nTPOS[IU]=0\r\nExecute=0\r\n",
                    {"Invalid parameter ATIME.\nEntry \"ATIME\" holds no time; a motion needs a "
                     "time for each point"}},
        ReadingCase{"type_not_offered",
                    "torque-only",
                    "Type=0\r\nATIME[IU]=0 10\r\nTPOS[IU]=0 1\r\nExecute=0\r\n",
                    {"Invalid parameter Type.\nEntry \"Type\": the setup does not offer position "
                     "contouring"}},
        // The module's refusal of the lists runs on into the next message; they are two.
        ReadingCase{"refusal_that_runs_on",
                    "default",
                    "Type=0\r\nATIME[IU]=0 10 20\r\nTPOS[IU]=0 1\r\nExecute=1\r\nEventType=1\r\n"
                    "EventInput=16\r\nEventLevel=1\r\n",
                    {"Invalid parameter TPOS.\nEntry \"TPOS\" holds 2 references for the 3 times "
                     "of \"ATIME\"; give one reference for each time",
                     "Entry \"EventInput\": 16 is outside the range 0 to 15."}},
        // The other refusals name their entry and the value already and are kept as they are.
        ReadingCase{
            "not_a_number_and_missing_kept",
            "default",
            "Type=0\r\nATIME[IU]=0 x\r\nTPOS[IU]=0 1\r\n",
            {"Entry \"ATIME\", value 1: \"x\" is not a number.", "Entry \"Execute\" is missing."}}),
    [](const auto& c) { return std::string(c.param.name); });

// A record filled from arrays is refused in words about the arrays, which name no entry; the same
// lists as text are refused by the reading, with the rule that the entry breaks.
TEST(ReadingDetail, ArraysAreRefusedInTheirOwnWordsAndTextInTheReadings) {
  contour::workbench::MotionRecord record("default");
  const double times[] = {0, 10, 20};
  const double references[] = {0, 1};
  const contour::workbench::PointArrays points{.type = 0,
                                               .times = times,
                                               .timeCount = 3,
                                               .references = references,
                                               .referenceCount = 2,
                                               .timeUnit = "IU",
                                               .referenceUnit = "IU"};
  EXPECT_EQ(contour::workbench::FillFromArrays(record, points),
            "times and references differ in length: 3 and 2");
  EXPECT_EQ(contour::workbench::FillFromText(
                record, "Type=0\r\nATIME[IU]=0 10 20\r\nTPOS[IU]=0 1\r\nExecute=0\r\n"),
            "Invalid parameter TPOS.\nEntry \"TPOS\" holds 2 references for the 3 times of "
            "\"ATIME\"; give one reference for each time");
}

}  // namespace
