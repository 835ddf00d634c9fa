// Tests of the full check: every fault of each kind with its point, in order, the first one the
// same as the point check's, and the warnings of values the conversion changes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/setup.h"
#include "workbench/check.h"
#include "workbench/motion_points.h"

namespace contour::workbench {
namespace {

// A point list in internal units and the faults it must get, as (kind, point) in order.
struct FaultList {
  const char* name;
  const char* type;
  const char* times;
  const char* references;
  std::vector<std::pair<CheckFaultKind, std::size_t>> faults;
};

std::string Motion(const FaultList& c) {
  const std::string type = c.type;
  const std::string key = type == "0" ? "TPOS" : type == "1" ? "TSPD" : "IQ";
  std::string text = "Type=" + type + "\r\n";
  if (type == "0" || type == "1") {
    text += "StartPoint=0\r\n";
  }
  return text + "ATIME[IU]=" + c.times + "\r\n" + key + "[IU]=" + c.references +
         "\r\nExecute=0\r\n";
}

class CheckFaults : public testing::TestWithParam<FaultList> {};

TEST_P(CheckFaults, ReportsEveryFaultInOrderAndTheFirstAsThePointCheck) {
  CQX_Setup setup;
  const std::string text = Motion(GetParam());
  const CheckReport report = CheckMotion(setup, text);
  std::vector<std::pair<CheckFaultKind, std::size_t>> found;
  for (const CheckFault& fault : report.faults) {
    ASSERT_TRUE(fault.hasPoint) << fault.message;
    found.emplace_back(fault.kind, fault.point);
  }
  EXPECT_EQ(found, GetParam().faults);
  const LoadedMotion loaded = LoadMotion(setup, text, {.translate = false});
  if (found.empty()) {
    EXPECT_EQ(loaded.checkError, "");
  } else {
    EXPECT_EQ(loaded.checkError, report.faults.front().message);
    EXPECT_EQ(static_cast<std::size_t>(loaded.checkIndex), found.front().second);
  }
}

constexpr auto kTime = CheckFaultKind::kTimeStep;
constexpr auto kSlope = CheckFaultKind::kSlope;

INSTANTIATE_TEST_SUITE_P(
    Lists, CheckFaults,
    testing::Values(
        FaultList{"Passes", "0", "0 10 65545", "0 1000 0", {}},
        FaultList{"SeveralTimeSteps",
                  "0",
                  "0 5 5 3 65539 65540",
                  "0 1 2 3 4 5",
                  {{kTime, 2}, {kTime, 3}, {kTime, 4}}},
        FaultList{"SeveralSlopes",
                  "0",
                  "0 1 2 3 5",
                  "0 32767 -1 32766 -32770",
                  {{kSlope, 2}, {kSlope, 4}}},
        // The slope at point 2 comes before the time fault at point 4, as in the point check.
        FaultList{"SlopeBeforeTime",
                  "0",
                  "0 1 2 3 3 4",
                  "0 1 40000 40001 40002 40003",
                  {{kSlope, 2}, {kTime, 4}}},
        // A segment with both faults is reported for its length only.
        FaultList{"TimeHidesSlope", "0", "0 1 1", "0 1 90000", {{kTime, 2}}},
        // The fixed-point rule: 2^31 - 1 16.16 units per unit pass, one more step fails.
        FaultList{"FixedLimit",
                  "1",
                  "0 1 2",
                  "0 32767.9999847412109375 -0.0000152587890625",
                  {{kSlope, 2}}},
        FaultList{
            "TorqueMixed", "2", "0 1 1 2 70000", "0 100 200 300 300", {{kTime, 2}, {kTime, 4}}}),
    [](const testing::TestParamInfo<FaultList>& c) { return std::string(c.param.name); });

TEST(Check, FaultsNameTheTimeReferenceLengthAndSlopeInTheFilesUnits) {
  CQX_Setup setup;
  const CheckReport report = CheckMotion(
      setup, "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 2 2\r\nTPOS[rot]=0 40 41\r\nExecute=0\r\n");
  ASSERT_EQ(report.faults.size(), 2U);
  const CheckFault& slope = report.faults[0];
  EXPECT_EQ(slope.kind, CheckFaultKind::kSlope);
  EXPECT_EQ(slope.point, 1U);
  EXPECT_EQ(slope.time, 2.0);
  EXPECT_EQ(slope.reference, 40.0);
  EXPECT_EQ(slope.units, 2);
  // 40 rot of 2000 counts over 2 units: 40000 counts per unit, in 16.16.
  EXPECT_EQ(slope.slope, 40000.0 * 65536.0);
  const CheckFault& step = report.faults[1];
  EXPECT_EQ(step.kind, CheckFaultKind::kTimeStep);
  EXPECT_EQ(step.point, 2U);
  EXPECT_EQ(step.units, 0);
}

TEST(Check, WarnsOfEveryValueTheConversionChanges) {
  CQX_Setup setup;
  // 1.5 ms and 2.9 IU lose their fractions; the speed 0.1 IU is not a whole 2^-16 step.
  const CheckReport position = CheckMotion(
      setup, "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 1.5 3\r\nTPOS[IU]=0 2.9 -1.9\r\nExecute=0\r\n");
  EXPECT_TRUE(position.faults.empty());
  ASSERT_EQ(position.warnings.size(), 3U);
  EXPECT_EQ(position.warnings[0].point, 1U);
  EXPECT_TRUE(position.warnings[0].isTime);
  EXPECT_EQ(position.warnings[0].given, 1.5);
  EXPECT_EQ(position.warnings[0].used, 1.0);
  EXPECT_FALSE(position.warnings[1].isTime);
  EXPECT_EQ(position.warnings[1].used, 2.0);
  EXPECT_EQ(position.warnings[2].point, 2U);
  EXPECT_EQ(position.warnings[2].used, -1.0);

  const CheckReport speed = CheckMotion(
      setup, "Type=1\r\nStartPoint=0\r\nATIME[IU]=0 10\r\nTSPD[IU]=0 0.1\r\nExecute=0\r\n");
  ASSERT_EQ(speed.warnings.size(), 1U);
  EXPECT_EQ(speed.warnings[0].used, 6554.0 / 65536.0);
}

TEST(Check, AReadingFaultHasNoPoint) {
  CQX_Setup setup;
  const CheckReport report = CheckMotion(setup, "Type=0\r\nATIME[IU]=0 x\r\n");
  ASSERT_FALSE(report.faults.empty());
  EXPECT_EQ(report.faults[0].kind, CheckFaultKind::kRead);
  EXPECT_FALSE(report.faults[0].hasPoint);
  EXPECT_FALSE(report.faults[0].message.empty());
}

}  // namespace
}  // namespace contour::workbench
