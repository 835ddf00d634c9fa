// Tests of compare: the command between whole units and beyond the ends, and the lag search on
// traces made from the replay with a known delay and noise, checked against a brute force over
// every lag.
#include "workbench/compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "workbench/command_profile.h"
#include "workbench/motion_record.h"
#include "workbench/record_code.h"
#include "workbench/replay.h"

namespace contour::workbench {
namespace {

// The command of a position motion with slopes of both signs, a hold and a closing step.
CommandProfile Command(const char* points) {
  MotionRecord record("default");
  EXPECT_EQ(FillFromText(record, points), "");
  int index = 0;
  std::string code;
  EXPECT_EQ(TranslateRecord(record.data, codegen::SegmentRule::kDefault, index, code), "");
  ReplayResult replayed = ReplayCode(code);
  EXPECT_TRUE(replayed.ok());
  return CommandProfile(std::move(replayed.replay.breakpoints), 1.0);
}

constexpr const char* kMove =
    "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 300 700 1500 2000 2003\r\nTPOS[IU]=0 30000 30000 "
    "-20000 0 7\r\nExecute=0\r\n";

// Returns the command at a time in units, as the definition of the errors reads it.
double CommandAt(const CommandProfile& command, double time) {
  const double floor = std::floor(time);
  double value = 0;
  double step = 0;
  command.At(static_cast<std::int64_t>(floor), value, step);
  return value + (time - floor) * step;
}

// A trace of count samples every spacing units from first on, delayed by delay units behind the
// command, with Gaussian noise of the deviation given.
Trace MadeTrace(const CommandProfile& command, std::size_t count, double first, double spacing,
                double delay, double noise, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> error(0.0, noise);
  Trace trace;
  trace.timeUnit = "IU";
  trace.referenceUnit = "IU";
  for (std::size_t i = 0; i < count; ++i) {
    const double time = first + spacing * static_cast<double>(i);
    trace.times.push_back(time);
    trace.unitTimes.push_back(time);
    trace.values.push_back(CommandAt(command, time - delay) + (noise > 0 ? error(random) : 0.0));
  }
  return trace;
}

// The lag of the least sum of squared errors over every lag, ties to the smallest magnitude and
// then to the positive lag: the search without any shortcut.
std::int64_t BruteForceLag(const CommandProfile& command, const Trace& trace) {
  const TraceGrid grid = GridOf(trace);
  std::int64_t best = 0;
  long double least = ErrorsAtLag(command, grid, trace, 0).squares;
  for (std::int64_t magnitude = 1; magnitude <= kMostLag; ++magnitude) {
    for (const std::int64_t lag : {magnitude, -magnitude}) {
      const long double squares = ErrorsAtLag(command, grid, trace, lag).squares;
      if (squares < least) {
        least = squares;
        best = lag;
      }
    }
  }
  return best;
}

TEST(Compare, TheCommandRunsStraightBetweenUnitsAndHoldsBeyondItsEnds) {
  const CommandProfile command = Command(kMove);
  Trace trace;
  trace.times = {-5, 150.5, 2010};
  trace.unitTimes = trace.times;
  trace.values = {1, 15000, 10};
  const LagErrors errors = ErrorsAtLag(command, GridOf(trace), trace, 0);
  // Held at 0 before the start, 15050 halfway into unit 150, held at 7 after the end.
  EXPECT_EQ(errors.max.value, 50);
  EXPECT_EQ(errors.max.time, 150.5);
  EXPECT_EQ(errors.squares, 1.0L + 2500.0L + 9.0L);
  // A lag of 10 compares sample 150.5 with the command at 140.5.
  EXPECT_EQ(ErrorsAtLag(command, GridOf(trace), trace, 10).max.value, 15000 - 14050);
}

// A trace's spacing, delay and noise, and how many samples it holds.
struct MadeCase {
  const char* name;
  std::size_t count;
  double first;
  double spacing;
  double delay;
  double noise;
};

class LagSearch : public ::testing::TestWithParam<MadeCase> {};

TEST_P(LagSearch, FindsTheDelayAsTheBruteForceDoes) {
  const MadeCase& made = GetParam();
  const CommandProfile command = Command(kMove);
  const Trace trace =
      MadeTrace(command, made.count, made.first, made.spacing, made.delay, made.noise, 7);
  const CompareReport report = CompareTrace(command, trace, std::nullopt);
  EXPECT_TRUE(report.searched);
  EXPECT_EQ(report.shifted.lag, static_cast<std::int64_t>(made.delay));
  EXPECT_EQ(report.shifted.lag, BruteForceLag(command, trace));
  EXPECT_EQ(report.samples, made.count);
  // The search sums only a few lags sample by sample; the rest its estimates rule out.
  EXPECT_LT(report.lagsSummed, 20u);
  EXPECT_EQ(report.raw.squares, ErrorsAtLag(command, GridOf(trace), trace, 0).squares);
  if (made.noise == 0) {
    EXPECT_EQ(report.shifted.max.value, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Traces, LagSearch,
    // Up to some 700 samples in a block of 14384 units the errors are summed sample by sample; more
    // are correlated through the transform.
    ::testing::Values(MadeCase{"WholeUnitsFollowing", 2100, -50, 1, 37, 5},
                      MadeCase{"WholeUnitsExactThroughTheTransform", 3500, -50, 1, 412, 0},
                      MadeCase{"FractionalSampling", 2500, -100, 0.937, 12, 3},
                      MadeCase{"LeadingTrace", 1500, 0, 1.5, -25, 2},
                      MadeCase{"SparseSamples", 40, 0, 53.25, 8, 1},
                      MadeCase{"FractionalThroughTheTransform", 8000, -200, 0.3, 250, 10}),
    [](const ::testing::TestParamInfo<MadeCase>& param) { return std::string(param.param.name); });

TEST(Compare, AGivenLagIsTakenAsItIs) {
  const CommandProfile command = Command(kMove);
  const Trace trace = MadeTrace(command, 2000, 0, 1, 37, 0, 1);
  const CompareReport report = CompareTrace(command, trace, std::int64_t{30});
  EXPECT_FALSE(report.searched);
  EXPECT_EQ(report.shifted.lag, 30);
  EXPECT_GT(report.shifted.max.value, 0);
  EXPECT_EQ(CompareTrace(command, trace, std::int64_t{37}).shifted.max.value, 0);
}

}  // namespace
}  // namespace contour::workbench
