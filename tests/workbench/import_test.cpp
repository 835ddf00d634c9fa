// Tests of the import: the parameter text it writes, the clamp-and-round rule with limits that
// refuse, the first point, --relative, and the refused lines with their numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/setup.h"
#include "workbench/import.h"
#include "workbench/motion_points.h"

namespace contour::workbench {
namespace {

// Runs small CSV texts through ImportCsv and compares the whole parameter text, the counts and the
// messages it returns, so a changed digit, line ending or wording fails a test. A test that needs
// skipBad or relative sets it on the options before the import. The refusals share one
// table-driven test whose rows hold the text and the expected messages, and one test hands the
// written text to LoadMotion to show that it can be read again.
ImportOptions Options(int type, const char* timeUnit, const char* referenceUnit) {
  ImportOptions options;
  options.type = type;
  options.timeUnit = timeUnit;
  options.referenceUnit = referenceUnit;
  return options;
}

TEST(Import, WritesTheRecordsParameterTextThatReadsBack) {
  CQX_Setup setup;
  const ImportResult result =
      ImportCsv(setup, "time_s,position_deg\n0,0\n0.001,90\n0.002,360\n", Options(0, "s", "deg"));
  // The streamed message is evaluated only when the assertion fails, so front() is not called
  // after a good import, when there may be no fault to show.
  ASSERT_TRUE(result.ok()) << result.faults.front().text;
  EXPECT_EQ(result.parameters,
            "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.001 0.002\r\nTPOS[deg]=0 90 360\r\n"
            "Execute=0\r\n");
  EXPECT_EQ(result.points, 3U);
  EXPECT_EQ(result.linesRead, 4U);
  EXPECT_EQ(result.headerLines, 1U);
  const LoadedMotion loaded = LoadMotion(setup, result.parameters);
  EXPECT_TRUE(loaded.ok()) << loaded.readError << loaded.checkError;
}

TEST(Import, RoundsTimesToWholeUnitsAndReferencesToWhatTheDriveHolds) {
  CQX_Setup setup;
  // 1.4 ms is 1 unit; 0.3 IU of position is 0; a speed keeps the nearest 2^-16.
  const ImportResult position =
      ImportCsv(setup, "0,0\n1.4,10.3\n3.6,-2.5\n", Options(0, "ms", "IU"));
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(position.parameters,
            "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 1 4\r\nTPOS[IU]=0 10 -3\r\nExecute=0\r\n");
  // 1.4 became 1 and 3.6 became 4, a change of 0.4 each; of the references, 10.3 to 10 changes 0.3
  // and -2.5 to -3 changes 0.5. The half goes away from zero, so -2 would fail above.
  EXPECT_DOUBLE_EQ(position.largestTimeChange, 0.4);
  EXPECT_DOUBLE_EQ(position.largestReferenceChange, 0.5);

  // With ';' between the fields, the comma in 0,1 is a decimal comma and the sample reads as 0.1.
  const ImportResult speed = ImportCsv(setup, "0;0\n2;0,1\n", Options(1, "IU", "IU"));
  ASSERT_TRUE(speed.ok());
  // 0.1 IU of speed is held as 6554 steps of 2^-16.
  EXPECT_EQ(speed.parameters,
            "Type=1\r\nStartPoint=0\r\nATIME[IU]=0 2\r\nTSPD[IU]=0 0.100006103515625\r\n"
            "Execute=0\r\n");
}

// A file and the refusals it must get, as line numbers with the start of their message.
struct Refused {
  const char* name;
  int type;
  std::string text;
  bool skipBad;
  // Lines count from 1 and include the header; 0 marks a message about the file as a whole.
  std::vector<std::pair<std::size_t, std::string>> faults;
};

class ImportRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ImportRefuses, EveryBadLineWithItsNumberAndNothingWritten) {
  const Refused& c = GetParam();
  CQX_Setup setup;
  ImportOptions options = Options(c.type, "ms", "IU");
  options.skipBad = c.skipBad;
  const ImportResult result = ImportCsv(setup, c.text, options);
  // With skipBad a bad line is reported as a warning and the import goes on; without it the same
  // finding is a fault.
  const std::vector<ImportMessage>& messages = c.skipBad ? result.warnings : result.faults;
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const ImportMessage& message : messages) {
    found.emplace_back(message.line, message.text);
  }
  EXPECT_EQ(found, c.faults);
  // One fault withholds the whole text, while skipBad must still write the lines that are left.
  EXPECT_EQ(result.parameters.empty(), !c.skipBad);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefuses,
    testing::Values(
        Refused{"BadLines",
                0,
                "t,x\n0,0\n1,y\n2\n3,3\n",
                false,
                {{3, "the reference \"y\" in column 2 is not a number"},
                 {4, "expected at least 2 fields separated by ',', found 1"}}},
        Refused{"SameUnitAndBackward",
                0,
                "0,0\n1.2,1\n0.8,2\n0.4,3\n2,4\n",
                false,
                {{3, "the time 0.8 ms rounds to the same unit as line 2"},
                 {4, "the time 0.4 ms goes back from line 2"}}},
        Refused{
            "BeyondLimitsNotCut",
            0,
            "0,0\n1,2147483648\n2,-2147483649\n3,0\n",
            false,
            {{2, "the reference 2147483648 IU is beyond the limits -2147483648 to 2147483647 IU"},
             {3,
              "the reference -2147483649 IU is beyond the limits -2147483648 to 2147483647 "
              "IU"}}},
        Refused{"NegativeTime",
                2,
                "0,0\n-1,5\n1,5\n",
                false,
                {{2, "the time -1 ms is beyond the limits 0 to 2147483647 ms"}}},
        Refused{"FirstTimeNotZero",
                2,
                "0.5,1\n1.5,2\n",
                false,
                {{1,
                  "the first time is 0.5 ms, not 0; --relative starts the motion from the first "
                  "sample"},
                 {2,
                  "the first time is 1.5 ms, not 0; --relative starts the motion from the first "
                  "sample"}}},
        Refused{"FirstPositionNotZero",
                0,
                "0,7\n1,8\n",
                false,
                {{1,
                  "the first reference is 7 IU, not 0; --relative starts the motion from the "
                  "first sample"},
                 {2,
                  "the first time is 1 ms, not 0; --relative starts the motion from the first "
                  "sample"}}},
        Refused{"SkipBadLeavesLinesOut",
                0,
                "0,0\n1,y\n1,1\n1,2\n2,2\n",
                true,
                {{2, "the reference \"y\" in column 2 is not a number (line left out)"},
                 {4, "the time 1 ms rounds to the same unit as line 3 (line left out)"}}},
        Refused{"OnePoint",
                0,
                "0,0\n",
                false,
                {{0, "a motion needs at least 2 points, the file gives 1"}}},
        Refused{"NoNumbers", 0, "a,b\n", false, {{0, "no line holds 2 numbers"}}}),
    [](const testing::TestParamInfo<Refused>& c) { return std::string(c.param.name); });

TEST(Import, TorqueFirstReferenceIsFree) {
  CQX_Setup setup;
  const ImportResult result = ImportCsv(setup, "0,0.25\n5,2\n", Options(2, "ms", "A"));
  ASSERT_TRUE(result.ok());
  // No StartPoint line is written for a torque, and the first reference stays 0.25, where a
  // position starting at 7 is refused.
  EXPECT_EQ(result.parameters, "Type=2\r\nATIME[ms]=0 5\r\nIQ[A]=0.25 2\r\nExecute=0\r\n");
}

TEST(Import, RelativeSubtractsTheFirstSampleAndSaysSo) {
  CQX_Setup setup;
  ImportOptions options = Options(0, "s", "deg");
  options.relative = true;
  const ImportResult position = ImportCsv(setup, "10.5,90\n10.501,91.8\n", options);
  ASSERT_TRUE(position.ok()) << position.faults.front().text;
  // 10.501 - 10.5 is not exactly 0.001 in binary, so the short 0.001 here depends on the
  // difference being rounded to whole units before it is written.
  EXPECT_EQ(position.parameters,
            "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.001\r\nTPOS[deg]=0 1.8\r\nExecute=0\r\n");
  ASSERT_EQ(position.warnings.size(), 1U);
  EXPECT_EQ(position.warnings[0].text,
            "--relative subtracted the first sample's time 10.5 s and reference 90 deg from every "
            "sample");

  // A torque keeps its references: only the time is moved.
  ImportOptions torque = Options(2, "ms", "A");
  torque.relative = true;
  const ImportResult current = ImportCsv(setup, "3,0.5\n4,1\n", torque);
  ASSERT_TRUE(current.ok());
  EXPECT_EQ(current.parameters, "Type=2\r\nATIME[ms]=0 1\r\nIQ[A]=0.5 1\r\nExecute=0\r\n");
  EXPECT_EQ(current.warnings[0].text,
            "--relative subtracted the first sample's time 3 ms from every sample");
}

TEST(Import, AnUnknownUnitOrATypeTheSetupLacksIsRefused) {
  CQX_Setup setup;
  const ImportResult unit = ImportCsv(setup, "0,0\n1,1\n", Options(0, "min", ""));
  // The samples themselves are good, so the one fault comes from the options, and it is given once
  // for the file, not once a line.
  ASSERT_EQ(unit.faults.size(), 1U);
  EXPECT_EQ(unit.faults[0].text, "the time unit \"min\" is not one of IU, ms, s");
  CQX_Setup torqueOnly = CQX_Setup::Load("torque-only");
  const ImportResult type = ImportCsv(torqueOnly, "0,0\n1,1\n", Options(0, "", ""));
  ASSERT_EQ(type.faults.size(), 1U);
  EXPECT_EQ(type.faults[0].text, "the setup does not offer position contouring");
}

}  // namespace
}  // namespace contour::workbench
