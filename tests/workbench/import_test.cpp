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
        // The first sample is refused once; the samples after it are not each the first.
        Refused{"FirstTimeNotZero",
                2,
                "0.5,1\n1.5,2\n2.5,3\n",
                false,
                {{1,
                  "the first time is 0.5 ms, not 0; --relative starts the motion from the first "
                  "sample"}}},
        Refused{"FirstPositionNotZero",
                0,
                "0,7\n1,8\n",
                false,
                {{1,
                  "the first reference is 7 IU, not 0; --relative starts the motion from the "
                  "first sample"}}},
        // The samples after a refused first one are still held to their order.
        Refused{"FirstTimeNotZeroThenBackward",
                0,
                "5,0\nx,1\n3,1\n6,2\n",
                false,
                {{1,
                  "the first time is 5 ms, not 0; --relative starts the motion from the first "
                  "sample"},
                 {2, "the time \"x\" in column 1 is not a number"},
                 {3, "the time 3 ms goes back from line 1"}}},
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

// A first sample that is not the start is about the file: skipping lines cannot mend it.
TEST(Import, AFirstSampleNotAtTheStartIsRefusedOnceUnderSkipBadToo) {
  CQX_Setup setup;
  ImportOptions options = Options(0, "s", "IU");
  options.skipBad = true;
  const ImportResult result = ImportCsv(setup, "0.5,0\n0.501,1\nx,2\n0.502,3\n", options);
  ASSERT_EQ(result.faults.size(), 1U);
  EXPECT_EQ(result.faults[0].line, 1U);
  EXPECT_EQ(result.faults[0].text,
            "the first time is 0.5 s, not 0; --relative starts the motion from the first sample");
  ASSERT_EQ(result.warnings.size(), 1U);
  EXPECT_EQ(result.warnings[0].text, "the time \"x\" in column 1 is not a number (line left out)");
  EXPECT_TRUE(result.parameters.empty());
}

// What the header says: the units of its columns, and a first column that is a row index.
struct HeaderCase {
  const char* name;
  std::string text;
  // The units given, and the columns given (counted from 1), empty and 0 for none.
  const char* timeUnit;
  const char* referenceUnit;
  std::size_t timeColumn;
  std::size_t referenceColumn;
  // What comes out: the parameter text, else the faults; and the warnings.
  std::string parameters;
  std::vector<std::string> faults;
  std::vector<std::string> warnings;
  std::size_t indexColumn;
  bool timeUnitFromHeader;
};

class ImportHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ImportHeader, TakesUnitsAndSkipsARowIndex) {
  const HeaderCase& c = GetParam();
  CQX_Setup setup;
  ImportOptions options = Options(0, c.timeUnit, c.referenceUnit);
  if (c.timeColumn != 0) {
    options.columnsGiven = true;
    options.csv.timeColumn = c.timeColumn - 1;
    options.csv.referenceColumn = c.referenceColumn - 1;
  }
  const ImportResult result = ImportCsv(setup, c.text, options);
  std::vector<std::string> faults;
  for (const ImportMessage& fault : result.faults) {
    faults.push_back(fault.text);
  }
  std::vector<std::string> warnings;
  for (const ImportMessage& warning : result.warnings) {
    warnings.push_back(warning.text);
  }
  EXPECT_EQ(result.parameters, c.parameters);
  EXPECT_EQ(faults, c.faults);
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_EQ(result.indexColumn, c.indexColumn);
  EXPECT_EQ(result.timeUnitFromHeader, c.timeUnitFromHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ImportHeader,
    testing::Values(
        HeaderCase{
            "units_in_brackets",
            "time [s],position [deg]\n0,0\n0.001,0.18\n",
            "",
            "",
            0,
            0,
            "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.001\r\nTPOS[deg]=0 0.18\r\nExecute=0\r\n",
            {},
            {},
            0,
            true},
        HeaderCase{"units_in_parentheses_quoted_and_semicolons",
                   "\"Zeit (ms)\";\"Lage ( rot )\"\n0;0\n5;0,5\n",
                   "",
                   "",
                   0,
                   0,
                   "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 5\r\nTPOS[rot]=0 0.5\r\nExecute=0\r\n",
                   {},
                   {},
                   0,
                   true},
        HeaderCase{
            "units_after_an_underscore_as_compare_takes_them",
            "time_s,position_deg\n0,0\n0.001,0.18\n",
            "",
            "",
            0,
            0,
            "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.001\r\nTPOS[deg]=0 0.18\r\nExecute=0\r\n",
            {},
            {},
            0,
            true},
        HeaderCase{"a_given_unit_wins_with_a_warning",
                   "time [s],position [deg]\n0,0\n2,0.18\n",
                   "ms",
                   "",
                   0,
                   0,
                   "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 2\r\nTPOS[deg]=0 0.18\r\nExecute=0\r\n",
                   {},
                   {"the header gives the time unit \"s\" in column 1 (\"time [s]\"); --time-unit "
                    "ms is used"},
                   0,
                   false},
        HeaderCase{"a_unit_not_of_the_variable",
                   "time [min],position [deg]\n0,0\n1,0.18\n",
                   "",
                   "",
                   0,
                   0,
                   "",
                   {"the header gives the time unit \"min\" in column 1 (\"time [min]\"), which is "
                    "not one of IU, ms, s; give --time-unit"},
                   {},
                   0,
                   false},
        HeaderCase{"row_index_skipped",
                   ",time [s],position [deg]\n0,0,0\n1,0.001,0.18\n2,0.002,0.36\n",
                   "",
                   "",
                   0,
                   0,
                   "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.001 0.002\r\nTPOS[deg]=0 0.18 "
                   "0.36\r\nExecute=0\r\n",
                   {},
                   {},
                   1,
                   true},
        HeaderCase{"row_index_read_back_by_pandas_skipped",
                   "Unnamed: 0,t,x\n0,0,0\n1,10,5\n",
                   "IU",
                   "IU",
                   0,
                   0,
                   "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10\r\nTPOS[IU]=0 5\r\nExecute=0\r\n",
                   {},
                   {},
                   1,
                   false},
        HeaderCase{"row_index_chosen_as_the_times",
                   ",time [s],position [deg]\n0,0,0\n1,0.001,0.18\n",
                   "",
                   "",
                   1,
                   2,
                   "",
                   {"column 1 is a row index as pandas writes one (it has no name in the header), "
                    "not the times; leave --columns out to skip it, or choose other columns"},
                   {},
                   0,
                   false},
        HeaderCase{"row_index_and_one_column",
                   ",position\n0,0\n1,5\n",
                   "",
                   "",
                   0,
                   0,
                   "",
                   {"column 1 is a row index as pandas writes one (it has no name in the header), "
                    "and only one column follows it; the file needs a column of times and one of "
                    "references after it"},
                   {},
                   0,
                   false},
        HeaderCase{
            "other_columns_chosen_past_a_row_index",
            ",time [s],position [deg]\n0,0,0\n1,0.001,0.18\n",
            "",
            "",
            2,
            3,
            "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.001\r\nTPOS[deg]=0 0.18\r\nExecute=0\r\n",
            {},
            {},
            0,
            true}),
    [](const testing::TestParamInfo<HeaderCase>& c) { return std::string(c.param.name); });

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
