// Tests of compress: every result replayed by verify's own replay at every point, within the
// tolerance and onto the last point exactly; the frame of translate's code byte for byte for
// every type, start and execute option; the lines against the bound no code can beat; counts of
// lines; and the refusals, word for word.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/compress.h"
#include "workbench/line_search.h"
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

std::vector<std::string> SplitLines(const std::string& code) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < code.size()) {
    const std::size_t end = code.find("\r\n", start);
    lines.push_back(code.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The frame of code: the lines before the first SEG line, the line after it, and the last line.
struct Frame {
  std::vector<std::string> head;
  std::string execute;
  std::string end;
};

Frame FrameOf(const std::string& code) {
  const std::vector<std::string> lines = SplitLines(code);
  Frame frame;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind("  SEG ", 0) != 0) {
    frame.head.push_back(lines[i++]);
  }
  frame.execute = i + 1 < lines.size() ? lines[i + 1] : "";
  frame.end = lines.empty() ? "" : lines.back();
  return frame;
}

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::string(CONTOUR_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parameter text of a motion sampled once a time unit: the type, the variable with its unit,
// the start and execute options and the values.
std::string Sampled(int type, const std::string& variable, int startPoint, int execute, int samples,
                    double (*f)(double)) {
  std::ostringstream text;
  text << "Type=" << type << "\r\n";
  if (type <= 1) {
    text << "StartPoint=" << startPoint << "\r\n";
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
  text << "\r\nExecute=" << execute << "\r\n";
  if (execute == 1) {
    text << "EventType=1\r\nEventInput=3\r\nEventLevel=1\r\n";
  }
  return text.str();
}

struct CompressCase {
  const char* name;
  std::string text;
  // The tolerance in the reference's unit of the file.
  double tolerance;
};

std::vector<CompressCase> Cases() {
  return {
      {"position_cycloid_from_the_actual_reference",
       Sampled(0, "TPOS[IU]", 0, 0, 2001,
               [](double s) {
                 return std::round(8000.0 * (2.0 * kPi * s - std::sin(2.0 * kPi * s)) /
                                   (2.0 * kPi));
               }),
       1.0},
      {"position_from_its_first_point_on_an_event",
       Sampled(0, "TPOS[rot]", 1, 1, 1001, [](double s) { return 3.0 * s * s * (3.0 - 2.0 * s); }),
       0.001},
      {"speed_profile_in_rpm",
       Sampled(1, "TSPD[rpm]", 0, 0, 1501,
               [](double s) {
                 return s < 0.2 ? 3000.0 * s : s < 0.7 ? 600.0 : 600.0 - 1800.0 * (s - 0.7);
               }),
       0.02},
      {"torque_from_a_first_reference",
       Sampled(2, "IQ[A]", 0, 0, 801, [](double s) { return 0.25 + 1.5 * std::sin(6.0 * s); }),
       0.01},
      {"voltage_on_an_event",
       Sampled(3, "UQREF[V]", 0, 1, 801, [](double s) { return 12.0 * std::sin(3.0 * s) - 2.0; }),
       0.05},
      {"example_position_triangle", ReadExample("position-triangle.motion"), 0.0},
      {"example_on_event", ReadExample("on-event.motion"), 0.0},
      {"example_speed_profile", ReadExample("speed-profile.motion"), 0.02},
      {"example_torque_profile", ReadExample("torque-profile.motion"), 0.0},
  };
}

class CompressMotions : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CompressMotions, ReplaysWithinTheToleranceInTranslatesFrame) {
  const CompressCase& c = GetParam();
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record, c.text), "");
  std::string code;
  const CompressReport report = CompressRecord(record.data, {c.tolerance, {}}, code);
  ASSERT_TRUE(report.ok()) << report.error << report.checkError;

  // The frame is translate's, byte for byte.
  int index = 0;
  std::string translated;
  ASSERT_EQ(TranslateRecord(record.data, codegen::SegmentRule::kDefault, index, translated), "");
  const Frame mine = FrameOf(code);
  const Frame theirs = FrameOf(translated);
  EXPECT_EQ(mine.head, theirs.head);
  EXPECT_EQ(mine.execute, theirs.execute);
  EXPECT_EQ(mine.end, theirs.end);

  // The replay of verify, at every point: within the tolerance, the last point exactly, and the
  // code's mode, start, execute line and length the motion's.
  const LoadedMotion loaded = LoadRecord(record.data, {.translate = false, .keepValues = false});
  const MotionPoints& points = loaded.points;
  const std::int64_t tolerance = ToleranceSteps(c.tolerance, points.referenceToIU);
  const ReplayResult replayed = ReplayCode(code);
  ASSERT_TRUE(replayed.ok()) << replayed.error << " at line " << replayed.line;
  const Verification verified = VerifyReplay(points, replayed.replay, tolerance);
  EXPECT_TRUE(verified.ok()) << verified.missed.size() << " missed, "
                             << (verified.faults.empty() ? "" : verified.faults.front());
  std::int64_t largest = 0;
  for (std::size_t k = 0; k < points.unitTimes.size(); ++k) {
    const std::int64_t got =
        ReferenceAt(replayed.replay, points.unitTimes[k] - points.unitTimes.front());
    largest = std::max(largest, std::abs(got - points.fixedReferences[k]));
  }
  EXPECT_EQ(ReferenceAt(replayed.replay, replayed.replay.duration), points.fixedReferences.back());
  EXPECT_EQ(report.maxDeviationSteps, largest);
  EXPECT_LE(largest, tolerance);

  // What the report counts is what the code holds.
  EXPECT_EQ(report.lines, replayed.replay.segments);
  EXPECT_EQ(report.bytes, code.size());
  EXPECT_EQ(report.points, points.unitTimes.size());
  EXPECT_EQ(report.toleranceSteps, tolerance);
  EXPECT_LE(report.lowerBound, report.lines);
  EXPECT_LE(report.lines, report.translateLines);
}

INSTANTIATE_TEST_SUITE_P(EveryType, CompressMotions, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CompressCase>& p) {
                           return std::string(p.param.name);
                         });

// A trajectory's gates sampled once a unit at a tolerance of one count (65536 steps): whole
// marks references in whole counts (a position), the others are 16.16 values.
std::vector<Gate> ShapeGates(int samples, bool whole, double (*f)(double, double)) {
  std::vector<Gate> gates;
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (int t = 0; t < samples; ++t) {
    const double s = static_cast<double>(t) / static_cast<double>(samples - 1);
    const double v = t == 0 ? 0.0 : f(s, noise(random));
    const std::int64_t y = whole ? std::llround(v) * 65536 : std::llround(v * 65536.0);
    const std::int64_t e = t == 0 || t == samples - 1 ? 0 : 65536;
    gates.push_back({t, y - e, y + e});
  }
  return gates;
}

struct ShapeCase {
  const char* name;
  std::vector<Gate> gates;
};

class CompressQuality : public ::testing::TestWithParam<ShapeCase> {};

// The breadth-first search over the hulls of the values reached bounds the fewest lines from
// below; the search compress runs keeps within 5 % of it.
TEST_P(CompressQuality, KeepsWithinFivePercentOfTheFewestAnyCodeCanHave) {
  const std::vector<Gate>& gates = GetParam().gates;
  const LinePath path = FindLines(gates);
  ASSERT_TRUE(path.ok()) << path.error;
  const std::int64_t bound = HullLinesBound(gates, {});
  EXPECT_GE(static_cast<std::int64_t>(path.lines.size()), bound);
  EXPECT_LE(static_cast<double>(path.lines.size()), 1.05 * static_cast<double>(bound));
  EXPECT_LE(LineRunsBound(gates, {}), bound);
}

INSTANTIATE_TEST_SUITE_P(
    Trajectories, CompressQuality,
    ::testing::Values(
        ShapeCase{"cycloid", ShapeGates(2001, false,
                                        [](double s, double) {
                                          return 8000.0 *
                                                 (2.0 * kPi * s - std::sin(2.0 * kPi * s)) /
                                                 (2.0 * kPi);
                                        })},
        ShapeCase{"sine_sweep", ShapeGates(2001, false,
                                           [](double s, double) {
                                             return 1000.0 *
                                                    std::sin(2.0 * kPi * (1.0 * s + 9.0 * s * s));
                                           })},
        ShapeCase{"noisy_sine", ShapeGates(2001, false,
                                           [](double s, double n) {
                                             return 3000.0 * std::sin(2.0 * kPi * s) + 0.2 * n;
                                           })},
        ShapeCase{"s_curve_whole_counts",
                  ShapeGates(2001, true,
                             [](double s, double) { return 20000.0 * s * s * (3.0 - 2.0 * s); })}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST(CompressCount, KeepsToTheCountWithTheSmallestToleranceReached) {
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record, Sampled(0, "TPOS[IU]", 0, 0, 2001,
                                         [](double s) {
                                           return std::round(
                                               8000.0 * (2.0 * kPi * s - std::sin(2.0 * kPi * s)) /
                                               (2.0 * kPi));
                                         })),
            "");
  for (const std::int64_t most : {std::int64_t{4}, std::int64_t{16}}) {
    std::string code;
    const CompressReport report = CompressRecord(record.data, {{}, most}, code);
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_LE(report.lines, most);
    // The tolerance reached is a whole number of counts, the smallest the search keeps to the
    // count with: one count less needs more lines.
    EXPECT_EQ(report.toleranceSteps % 65536, 0);
    EXPECT_LE(report.maxDeviationSteps, report.toleranceSteps);
    std::string tighter;
    const CompressReport less = CompressRecord(record.data, {report.tolerance - 1.0, {}}, tighter);
    EXPECT_GT(less.lines, most);
    ASSERT_TRUE(report.deviationBound.has_value());
    EXPECT_LE(*report.deviationBound, report.maxDeviation);
    // Within a quarter of the deviation below which no that many lines can stay.
    EXPECT_LE(report.maxDeviation, 1.25 * *report.deviationBound)
        << most << " lines: " << report.maxDeviation << " against " << *report.deviationBound;
  }
}

struct RefusalCase {
  const char* name;
  const char* text;
  CompressRequest request;
  const char* error;
  const char* checkError;
};

class CompressRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CompressRefusals, NameTheCauseAndWriteNothing) {
  const RefusalCase& c = GetParam();
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record, c.text), "");
  std::string code = "left over";
  const CompressReport report = CompressRecord(record.data, c.request, code);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(report.error, c.error);
  EXPECT_EQ(report.checkError, c.checkError);
  EXPECT_EQ(code, "");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CompressRefusals,
    ::testing::Values(
        RefusalCase{"a_step_beyond_the_longest",
                    "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 70000\r\nTPOS[IU]=0 5\r\nExecute=0\r\n",
                    {1.0, {}},
                    "",
                    "Time-axis point is too far away from previous point."},
        RefusalCase{"a_count_below_the_longest_line",
                    "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 60000 120000 180000\r\n"
                    "TPOS[IU]=0 5 10 15\r\nExecute=0\r\n",
                    {{}, 2},
                    "at least 3 SEG lines are needed, since no line may be longer than 65535 "
                    "units; 2 asked for",
                    ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST(CompressRequest, RefusesWhatNoMotionCanMeet) {
  EXPECT_EQ(CompressRequestProblem({{}, 0}),
            "a motion needs at least one SEG line; give 1 or more");
  EXPECT_EQ(CompressRequestProblem({NAN, {}}), "the tolerance is not a finite number");
  EXPECT_EQ(CompressRequestProblem({0.5, {}}), "");
}

}  // namespace
}  // namespace contour::workbench
