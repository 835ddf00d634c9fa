// Tests of simplify --free on records: the placed points pass the point check, lie on the grid
// of the reference's precision at the motion's times, keep the first and the last point as the
// file gives them, and their code by either rule, replayed by verify's replay, stays within the
// tolerance of every original point; never more points than the fewest subset; counts; the
// refusal of a count that the longest step rules out, word for word; and the search's limit of
// work.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/free_points.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/record_code.h"
#include "workbench/record_points.h"
#include "workbench/replay.h"
#include "workbench/simplify_record.h"
#include "workbench/verify.h"

namespace contour::workbench {
namespace {

using codegen::SegmentRule;

constexpr double kPi = 3.14159265358979323846;

// Parameter text of a motion sampled once a time unit.
std::string Sampled(int type, const std::string& variable, int samples, double (*f)(double)) {
  std::ostringstream text;
  text.precision(17);
  text << "Type=" << type << "\r\n";
  if (type <= 1) {
    text << "StartPoint=0\r\n";
  }
  text << "ATIME[IU]=";
  for (int k = 0; k < samples; ++k) {
    text << (k > 0 ? " " : "") << k;
  }
  text << "\r\n" << variable << "=";
  for (int k = 0; k < samples; ++k) {
    const double s = static_cast<double>(k) / static_cast<double>(samples - 1);
    text << (k > 0 ? " " : "") << (k == 0 && type <= 1 ? 0.0 : f(s));
  }
  text << "\r\nExecute=0\r\n";
  return text.str();
}

struct FreeCase {
  const char* name;
  std::string text;
  double tolerance;
  SegmentRule rule;
};

std::vector<FreeCase> Cases() {
  const std::string cycloid = Sampled(0, "TPOS[IU]", 2001, [](double s) {
    return std::round(8000.0 * (2.0 * kPi * s - std::sin(2.0 * kPi * s)) / (2.0 * kPi));
  });
  const std::string speed = Sampled(1, "TSPD[rpm]", 1201, [](double s) {
    return 600.0 * std::sin(kPi * s) * std::sin(kPi * s) + 2.0 * std::sin(40.0 * s);
  });
  const std::string torque =
      Sampled(2, "IQ[A]", 801, [](double s) { return 0.25 + 1.5 * std::sin(6.0 * s); });
  return {
      {"position_in_whole_counts", cycloid, 1.0, SegmentRule::kDefault},
      {"position_by_the_two_rate_rule", cycloid, 1.0, SegmentRule::kTwoRate},
      {"speed_in_16_16", speed, 0.02, SegmentRule::kDefault},
      {"torque_from_a_first_reference", torque, 0.01, SegmentRule::kDefault},
  };
}

class FreeRecords : public ::testing::TestWithParam<FreeCase> {};

TEST_P(FreeRecords, PlacesFewerPointsWhoseCodeStaysWithinTheTolerance) {
  const FreeCase& c = GetParam();
  MotionRecord original("default");
  ASSERT_EQ(FillFromText(original, c.text), "");
  const std::unique_ptr<MotionRecord> placed = CopyRecord(original);
  SimplifyRequest request;
  request.tolerance = c.tolerance;
  request.rule = c.rule;
  request.free = true;
  const SimplifyReport report = SimplifyRecord(placed->data, request);
  ASSERT_TRUE(report.ok()) << report.error << report.checkError;
  EXPECT_TRUE(report.free);
  EXPECT_TRUE(report.fewest);
  EXPECT_EQ(report.kept, placed->data.m_Time.Values().size());

  // At the motion's times, on the grid, the first and the last point as the file gives them.
  const std::vector<double>& times = original.data.m_Time.Values();
  const std::vector<double>& references = original.data.m_Reference.Values();
  EXPECT_EQ(placed->data.m_Time.Values().front(), times.front());
  EXPECT_EQ(placed->data.m_Time.Values().back(), times.back());
  EXPECT_EQ(placed->data.m_Reference.Values().front(), references.front());
  EXPECT_EQ(placed->data.m_Reference.Values().back(), references.back());
  const FixedTrajectory grid = ConvertedPoints(placed->data);
  for (const std::int64_t y : grid.references) {
    EXPECT_EQ(y % ReferencePrecision(placed->data), 0);
  }

  // The code translate makes from the placed points, replayed, within the tolerance of every
  // original point.
  int index = 0;
  std::string code;
  ASSERT_EQ(TranslateRecord(placed->data, c.rule, index, code), "") << "point " << index;
  const LoadedMotion loaded = LoadRecord(original.data, {.translate = false, .keepValues = false});
  const ReplayResult replayed = ReplayCode(code);
  ASSERT_TRUE(replayed.ok()) << replayed.error;
  const Verification verified = VerifyReplay(
      loaded.points, replayed.replay, ToleranceSteps(c.tolerance, loaded.points.referenceToIU));
  EXPECT_TRUE(verified.ok()) << verified.missed.size() << " points missed";

  // No more points than the fewest subset of the motion's own points.
  const std::unique_ptr<MotionRecord> subset = CopyRecord(original);
  request.free = false;
  const SimplifyReport kept = SimplifyRecord(subset->data, request);
  ASSERT_TRUE(kept.ok());
  EXPECT_LE(report.kept, kept.kept);
}

INSTANTIATE_TEST_SUITE_P(Motions, FreeRecords, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FreeCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(FreeCount, PlacesAtMostTheCountWithTheSmallestTolerance) {
  MotionRecord original("default");
  ASSERT_EQ(FillFromText(original, Sampled(0, "TPOS[IU]", 501,
                                           [](double s) {
                                             return std::round(2000.0 * s * s * (3.0 - 2.0 * s));
                                           })),
            "");
  SimplifyRequest request;
  request.maxPoints = 12;
  request.free = true;
  const std::unique_ptr<MotionRecord> placed = CopyRecord(original);
  const SimplifyReport report = SimplifyRecord(placed->data, request);
  ASSERT_TRUE(report.ok()) << report.error;
  EXPECT_LE(report.kept, 12u);
  ASSERT_TRUE(report.smallestTolerance.has_value());
  // One whole count less places more points: the search is exact here.
  const std::unique_ptr<MotionRecord> tighter = CopyRecord(original);
  SimplifyRequest less;
  less.tolerance = *report.smallestTolerance - 1.0;
  less.free = true;
  const SimplifyReport more = SimplifyRecord(tighter->data, less);
  ASSERT_TRUE(more.ok());
  EXPECT_GT(more.kept, 12u);
}

TEST(FreeCount, RefusesACountThatTheLongestStepRulesOut) {
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record,
                         "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 60000 120000 180000\r\n"
                         "TPOS[IU]=0 5 10 15\r\nExecute=0\r\n"),
            "");
  SimplifyRequest request;
  request.maxPoints = 3;
  request.free = true;
  const SimplifyReport report = SimplifyRecord(record.data, request);
  EXPECT_EQ(report.error,
            "at least 4 points are needed, since no step may be longer than 65535 units; 3 asked "
            "for");
  EXPECT_EQ(record.data.m_Time.Values().size(), 4u);
}

// A search that passes its limit of work gives up with the limit named, and one within it finds
// the points the search without a limit finds.
TEST(FreeWork, GivesUpPastItsLimitAndFindsTheSamePointsWithinIt) {
  std::vector<Gate> gates;
  for (std::int64_t t = 0; t <= 400; ++t) {
    const auto y = static_cast<std::int64_t>(
        std::llround(3000.0 * 65536.0 * std::sin(2.0 * kPi * static_cast<double>(t) / 400.0)));
    const std::int64_t e = t == 0 || t == 400 ? 0 : 65536;
    gates.push_back({t, y - e, y + e});
  }
  gates.back().low = gates.back().high = 0;
  FreePointsOptions options;
  const FreePoints unlimited = FewestFreePoints(gates, options);
  ASSERT_TRUE(unlimited.ok()) << unlimited.error;
  options.mostWork = 100;
  EXPECT_EQ(FewestFreePoints(gates, options).error,
            "the search passed its limit of 100 units of work");
  options.mostWork = std::int64_t{1} << 40;
  const FreePoints limited = FewestFreePoints(gates, options);
  ASSERT_TRUE(limited.ok()) << limited.error;
  EXPECT_EQ(limited.times, unlimited.times);
  EXPECT_EQ(limited.references, unlimited.references);
}

}  // namespace
}  // namespace contour::workbench
