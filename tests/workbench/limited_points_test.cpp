// Tests of simplify --free within limits on records: the points placed hold every limit as check
// judges them, their code replayed by verify's replay stays within the tolerance of every original
// point, they lie at the motion's times with the first and the last as given, and they are never
// more segments than the best evenly spaced choice of the motion's points found here by trying
// every spacing; limits that no points hold are refused word for word, the record left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/record_code.h"
#include "workbench/record_points.h"
#include "workbench/replay.h"
#include "workbench/simplify_record.h"
#include "workbench/verify.h"

namespace contour::workbench {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The seconds of a time unit of the default setup.
constexpr double kSeconds = 0.001;

// Parameter text of a motion of the type sampled once a millisecond, its references rounded as
// the record rounds them.
std::string Sampled(int type, const std::string& variable, int samples, double (*f)(double)) {
  std::ostringstream text;
  text.precision(17);
  text << "Type=" << type << "\r\nStartPoint=0\r\nATIME[ms]=";
  for (int k = 0; k < samples; ++k) {
    text << (k > 0 ? " " : "") << k;
  }
  text << "\r\n" << variable << "=";
  for (int k = 0; k < samples; ++k) {
    text << (k > 0 ? " " : "") << f(static_cast<double>(k) / static_cast<double>(samples - 1));
  }
  text << "\r\nExecute=0\r\n";
  return text.str();
}

// Whether the record's points hold the limits as check judges them and the code translate makes
// from them stays within the tolerance of every point of the original, replayed by verify.
bool Holds(MotionRecord& record, const MotionRecord& original, double tolerance,
           const MotionLimits& limits, std::string& why) {
  int index = 0;
  std::string code;
  if (!TranslateRecord(record.data, codegen::SegmentRule::kDefault, index, code).empty()) {
    why = "translate refuses point " + std::to_string(index);
    return false;
  }
  const LoadedMotion loaded = LoadRecord(record.data, {.translate = false, .keepValues = false});
  const std::vector<LimitFault> faults =
      JudgeMotionLimits(loaded.points, SecondsPerUnit(record.setup), limits);
  if (!faults.empty()) {
    why = std::string(LimitKindName(faults.front().kind)) + " at point " +
          std::to_string(faults.front().point);
    return false;
  }
  const auto copy = CopyRecord(original);
  const LoadedMotion points = LoadRecord(copy->data, {.translate = false, .keepValues = false});
  const VerifiedCode verified = VerifyCode(points.points, code, false,
                                           ToleranceSteps(tolerance, points.points.referenceToIU));
  if (!verified.replayed.ok() || !verified.verification.ok()) {
    why = std::to_string(verified.verification.missed.size()) + " points beyond the tolerance";
    return false;
  }
  return true;
}

// The fewest segments of an evenly spaced choice of the original's points (every k-th, the last
// always) that holds the tolerance and the limits, by trying every k; 0 when none does.
std::size_t BestEvenlySpaced(const MotionRecord& original, double tolerance,
                             const MotionLimits& limits) {
  const std::vector<double>& times = original.data.m_Time.Values();
  const std::vector<double>& references = original.data.m_Reference.Values();
  const std::size_t last = times.size() - 1;
  std::size_t best = 0;
  for (std::size_t k = 1; k <= last; ++k) {
    const auto choice = CopyRecord(original);
    std::vector<double> t;
    std::vector<double> y;
    for (std::size_t i = 0; i < last; i += k) {
      t.push_back(times[i]);
      y.push_back(references[i]);
    }
    t.push_back(times[last]);
    y.push_back(references[last]);
    choice->data.m_Time.Values() = t;
    choice->data.m_Reference.Values() = y;
    std::string why;
    if (Holds(*choice, original, tolerance, limits, why)) {
      best = t.size() - 1;
    }
  }
  return best;
}

// A motion, a tolerance and limits that points within it can hold.
struct LimitedCase {
  const char* name;
  std::string text;
  double tolerance;
  MotionLimits limits;
};

std::vector<LimitedCase> Cases() {
  // A cosine move of a turn (2000 counts) in 300 ms, peak acceleration 1000 pi^2 / 0.09 s^2 =
  // 109662 counts/s^2; a speed ramp and back of 16.16 references, peak slope 300 pi / 0.4 s =
  // 2356 rpm/s and change of slope 600 pi^2 / 0.16 s^2 = 37011 rpm/s^2; a cam with a rest, peak
  // acceleration 1600 pi^2 / 0.0576 s^2 = 274156 counts/s^2, which jumps at both ends of the rise.
  const std::string turn = Sampled(
      0, "TPOS[IU]", 301, [](double s) { return std::round(1000.0 * (1.0 - std::cos(kPi * s))); });
  const std::string speed = Sampled(
      1, "TSPD[rpm]", 401, [](double s) { return 300.0 * std::sin(kPi * s) * std::sin(kPi * s); });
  const std::string cam = Sampled(0, "TPOS[IU]", 241, [](double s) {
    return s < 0.5 ? std::round(400.0 * (1.0 - std::cos(2.0 * kPi * s))) : 800.0;
  });
  return {
      {"turn_at_its_own_acceleration", turn, 2.0, {std::nullopt, 120000.0, std::nullopt}},
      {"turn_with_speed_and_jerk", turn, 2.0, {11000.0, 150000.0, 6.0e7}},
      {"turn_within_one_count", turn, 1.0, {std::nullopt, 160000.0, std::nullopt}},
      {"speed_ramp_in_16_16", speed, 0.05, {310.0, 2600.0, 4.5e4}},
      {"cam_with_a_rest", cam, 1.0, {std::nullopt, 300000.0, 5.0e8}},
      // 98 counts in 10 ms are 9800 counts/s: a limit just above it is not refused as proven.
      {"step_just_above_its_least_speed",
       "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 10 20 30 40\r\nTPOS[IU]=0 0 100 100 100\r\n"
       "Execute=0\r\n",
       1.0,
       {9900.0, std::nullopt, std::nullopt}},
  };
}

class LimitedRecords : public ::testing::TestWithParam<LimitedCase> {};

TEST_P(LimitedRecords, HoldEveryLimitWithinTheToleranceInNoMoreSegmentsThanEvenlySpaced) {
  const LimitedCase& c = GetParam();
  MotionRecord original("default");
  ASSERT_EQ(FillFromText(original, c.text), "");
  // A position as sampled breaks its limits: rounding to whole counts makes steps of speed.
  std::string why;
  if (original.data.m_nType == 0) {
    ASSERT_FALSE(Holds(original, original, c.tolerance, c.limits, why));
  }

  const std::unique_ptr<MotionRecord> placed = CopyRecord(original);
  SimplifyRequest request;
  request.tolerance = c.tolerance;
  request.free = true;
  request.limits = c.limits;
  const SimplifyReport report = SimplifyRecord(placed->data, request);
  ASSERT_TRUE(report.ok()) << report.error << report.checkError;
  EXPECT_TRUE(report.limited);
  EXPECT_EQ(report.kept, placed->data.m_Time.Values().size());
  EXPECT_TRUE(Holds(*placed, original, c.tolerance, c.limits, why)) << why;

  // At the motion's times, the first and the last point as the file gives them.
  const std::vector<double>& times = original.data.m_Time.Values();
  for (const double t : placed->data.m_Time.Values()) {
    EXPECT_NE(std::find(times.begin(), times.end(), t), times.end()) << t;
  }
  EXPECT_EQ(placed->data.m_Time.Values().back(), times.back());
  EXPECT_EQ(placed->data.m_Reference.Values().front(), original.data.m_Reference.Values().front());
  EXPECT_EQ(placed->data.m_Reference.Values().back(), original.data.m_Reference.Values().back());

  // Never more segments than the best evenly spaced choice, which the report names.
  const std::size_t evenly = BestEvenlySpaced(original, c.tolerance, c.limits);
  if (evenly > 0) {
    EXPECT_LE(report.kept - 1, evenly);
  }
  EXPECT_EQ(report.evenlySegments, evenly);
  // The limits cost points: never fewer than the tolerance alone takes.
  EXPECT_GE(report.kept, report.unlimitedPoints);
}

INSTANTIATE_TEST_SUITE_P(Motions, LimitedRecords, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LimitedCase>& p) {
                           return std::string(p.param.name);
                         });

// Limits that no points within the tolerance hold, and the refusal's words.
struct RefusedCase {
  const char* name;
  std::string text;
  double tolerance;
  MotionLimits limits;
  const char* message;
};

class LimitedRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LimitedRefusals, NameTheLimitAndThePointAndLeaveTheRecord) {
  const RefusedCase& c = GetParam();
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record, c.text), "");
  const std::vector<double> before = record.data.m_Reference.Values();
  SimplifyRequest request;
  request.tolerance = c.tolerance;
  request.free = true;
  request.limits = c.limits;
  const SimplifyReport report = SimplifyRecord(record.data, request);
  EXPECT_EQ(report.error, c.message);
  EXPECT_EQ(record.data.m_Reference.Values(), before);
}

const std::string kStep =
    "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 10 20 30 40\r\nTPOS[IU]=0 0 100 100 100\r\n"
    "Execute=0\r\n";
const std::string kSpeed =
    "Type=1\r\nStartPoint=0\r\nATIME[ms]=0 200 1200 1500 2000\r\nTSPD[rpm]=0 600 600 -300 0\r\n"
    "Execute=0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Limits, LimitedRefusals,
    ::testing::Values(
        // 98 counts in 10 ms at the least is 9800 counts/s: proven before any search.
        RefusedCase{"speed_between_two_points",
                    kStep,
                    1.0,
                    {5000.0, std::nullopt, std::nullopt},
                    "the speed limit 5000 IU/s cannot be held within 1 IU of the motion: no "
                    "points that hold it reach point 2 (time 20 ms, reference 100 IU)"},
        // From rest, 99 counts in 20 ms needs at least 2 x 99 / 0.02^2 counts/s^2 on points.
        RefusedCase{"acceleration_from_rest",
                    kStep,
                    1.0,
                    {std::nullopt, 1000.0, std::nullopt},
                    "the acceleration limit 1000 IU/s^2 is held by no points found within 1 IU "
                    "of the motion: none that hold it reach point 2 (time 20 ms, reference 100 "
                    "IU)"},
        RefusedCase{"jerk_with_the_others_held",
                    kStep,
                    1.0,
                    {2.0e4, 1.0e6, 10.0},
                    "the jerk limit 10 IU/s^3 is held by no points found within 1 IU of the "
                    "motion: none that hold it reach point 2 (time 20 ms, reference 100 IU)"},
        // A speed reference's speed limit bounds the reference itself: 600 rpm is beyond 500,
        // proven before any search.
        RefusedCase{"speed_reference_beyond_its_limit",
                    kSpeed,
                    0.5,
                    {500.0, std::nullopt, std::nullopt},
                    "the speed limit 500 rpm cannot be held within 0.5 rpm of the motion: no "
                    "points that hold it reach point 1 (time 200 ms, reference 600 rpm)"}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

TEST(LimitedRequest, LimitsNeedFreePointsWithinAToleranceAndTheDefaultRule) {
  SimplifyRequest request;
  request.tolerance = 1.0;
  request.limits.acceleration = 100.0;
  EXPECT_EQ(SimplifyRequestProblem(request),
            "the limits are held only by points placed freely within a tolerance");
  request.free = true;
  EXPECT_EQ(SimplifyRequestProblem(request), "");
  request.rule = codegen::SegmentRule::kTwoRate;
  EXPECT_EQ(SimplifyRequestProblem(request),
            "the limits are held on the code of the default segment rule only");
  request.rule = codegen::SegmentRule::kDefault;
  request.tolerance.reset();
  request.maxPoints = 5;
  EXPECT_EQ(SimplifyRequestProblem(request),
            "the limits are held only by points placed freely within a tolerance");
}

}  // namespace
}  // namespace contour::workbench
