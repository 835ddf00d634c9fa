// Tests of the report figure built from a motion's points and its replay.
#include "workbench/plot/figure_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/contouring_type.h"

namespace contour::workbench {
namespace {

// The triangle (0, 0), (10, 1000), (25, 0) in internal units, as the drive replays it: 10 units
// of 100, 14 units of -66.66667 and a closing unit, then the end.
FigureSource Triangle() {
  FigureSource source;
  source.m_strFileName = "triangle.motion";
  source.m_nType = CONTOURING_POSITION;
  source.m_strTimeUnit = "IU";
  source.m_strReferenceUnit = "IU";
  source.m_PointTimes = {0, 10, 25};
  source.m_PointReferences = {0, 1000, 0};
  source.m_Breakpoints = {{0, 0, 100 * 65536},
                          {10, 1000 * 65536, -4369067},
                          {24, 1000 * 65536 - 14 * 4369067, -4369062},
                          {25, 0, 0}};
  return source;
}

TEST(ReportFigure, DrawsTheReplayAsLinesAndTheIncrementAsSteps) {
  const ReportFigure figure = BuildReportFigure(Triangle(), 800, 600, FigureFormat::Svg);
  EXPECT_EQ(figure.m_strTitle, "triangle.motion \u2014 Position contouring");
  EXPECT_EQ(figure.m_strTimeLabel, "time [IU]");
  EXPECT_EQ(figure.m_strReferenceLabel, "position [IU]");
  EXPECT_EQ(figure.m_strIncrementLabel, "speed [IU/IU]");
  EXPECT_EQ(figure.m_strIncrementName, "commanded speed");
  EXPECT_EQ(figure.m_nPointCount, 3u);
  EXPECT_EQ(figure.m_Format, FigureFormat::Svg);
  EXPECT_EQ(figure.m_nWidth, 800);
  EXPECT_EQ(figure.m_nHeight, 600);
  EXPECT_EQ(figure.m_dTimeFrom, 0);
  EXPECT_EQ(figure.m_dTimeTo, 25);
  EXPECT_EQ(figure.m_Points.m_X, (std::vector<double>{0, 10, 25}));
  EXPECT_EQ(figure.m_Reference.m_X, (std::vector<double>{0, 10, 24, 25}));
  EXPECT_DOUBLE_EQ(figure.m_Reference.m_Y[2], 1000.0 - 14 * 4369067 / 65536.0);
  EXPECT_EQ(figure.m_Reference.m_Y[3], 0);
  // Each command holds from its breakpoint to the next; the end adds no step.
  EXPECT_EQ(figure.m_Increment.m_X, (std::vector<double>{0, 10, 10, 24, 24, 25}));
  EXPECT_EQ(figure.m_Increment.m_Y,
            (std::vector<double>{100, 100, -4369067 / 65536.0, -4369067 / 65536.0,
                                 -4369062 / 65536.0, -4369062 / 65536.0}));
}

// The motion's units scale both panes: 1 unit = 0.5 ms, 1 internal unit = 0.01 A, so an
// increment of 1 internal unit a unit is 0.02 A/ms; the replay starts at the first point's time.
TEST(ReportFigure, ConvertsToTheMotionsUnits) {
  // The names are set as the object is made: assigned one by one to a default string, they
  // draw a false -Wmaybe-uninitialized from GCC 12 in Release builds.
  const FigureSource source{.m_strFileName = "torque.motion",
                            .m_nType = CONTOURING_TORQUE,
                            .m_strTimeUnit = "ms",
                            .m_strReferenceUnit = "A",
                            .m_dTimeScale = 0.5,
                            .m_dReferenceScale = 0.01,
                            .m_PointTimes = {3, 5},
                            .m_PointReferences = {0.5, 0.54},
                            .m_nTimeOrigin = 6,
                            .m_Breakpoints = {{0, 50 * 65536, 65536}, {4, 54 * 65536, 0}},
                            .m_Reached = std::nullopt,
                            .m_dSecondsPerTime = 0.001,
                            .m_Limits = {},
                            .m_Faults = {}};
  const ReportFigure figure = BuildReportFigure(source, 400, 300, FigureFormat::Png);
  EXPECT_EQ(figure.m_strTitle, "torque.motion \u2014 Torque contouring");
  EXPECT_EQ(figure.m_strReferenceLabel, "current [A]");
  EXPECT_EQ(figure.m_strIncrementLabel, "slope [A/ms]");
  EXPECT_EQ(figure.m_strIncrementName, "commanded slope");
  EXPECT_EQ(figure.m_Reference.m_X, (std::vector<double>{3, 5}));
  EXPECT_DOUBLE_EQ(figure.m_Reference.m_Y[0], 0.5);
  EXPECT_DOUBLE_EQ(figure.m_Reference.m_Y[1], 0.54);
  ASSERT_EQ(figure.m_Increment.m_Y.size(), 2u);
  EXPECT_DOUBLE_EQ(figure.m_Increment.m_Y[0], 0.02);
  EXPECT_EQ(figure.m_dTimeFrom, 3);
  EXPECT_EQ(figure.m_dTimeTo, 5);
}

// The triangle's points as the code reaches them, 1 ms a unit: speeds 100 and -66.7 counts a
// unit, accelerations 20, -13.3 and 8.9 counts a unit squared at the three points.
ReachedPoints TriangleReached() {
  return {{0, 0.010, 0.025}, {0, 1000, 0}, {0, 10, 25}};
}

TEST(ReportFigure, WithoutTheReachedPointsHasTwoPanes) {
  const ReportFigure figure = BuildReportFigure(Triangle(), 800, 600, FigureFormat::Png);
  EXPECT_FALSE(figure.m_bAccelerationPane);
  EXPECT_TRUE(figure.m_Acceleration.m_X.empty());
}

// The third pane is in the motion's units per time unit squared, as the increment's is per time
// unit: 1 ms a unit, so 20 counts a unit squared are 20 IU/IU^2.
TEST(ReportFigure, DrawsTheAccelerationAtThePoints) {
  FigureSource source = Triangle();
  source.m_Reached = TriangleReached();
  const ReportFigure figure = BuildReportFigure(source, 800, 600, FigureFormat::Png);
  EXPECT_TRUE(figure.m_bAccelerationPane);
  EXPECT_EQ(figure.m_strAccelerationLabel, "acceleration [IU/IU^2]");
  EXPECT_EQ(figure.m_strAccelerationName, "acceleration at the points");
  EXPECT_EQ(figure.m_Acceleration.m_X, (std::vector<double>{0, 10, 25}));
  ASSERT_EQ(figure.m_Acceleration.m_Y.size(), 3u);
  EXPECT_NEAR(figure.m_Acceleration.m_Y[0], 20, 1e-9);
  EXPECT_NEAR(figure.m_Acceleration.m_Y[1], (-1000.0 / 15 - 100) / 12.5, 1e-9);
  EXPECT_NEAR(figure.m_Acceleration.m_Y[2], 1000.0 / 15 / 7.5, 1e-9);
  for (const auto& limit : figure.m_PaneLimits) {
    EXPECT_FALSE(limit);
  }
}

// A limit, its pane and where its faults are marked, by the motion's type.
struct PaneCase {
  const char* name;
  int type;
  MotionLimits limits;
  std::vector<LimitFault> faults;
  std::array<std::optional<double>, 3> paneLimits;
  // The marks of each pane as (time, value) pairs.
  std::array<std::vector<std::pair<double, double>>, 3> marks;
};

class PaneTable : public testing::TestWithParam<PaneCase> {};

TEST_P(PaneTable, DrawsEachLimitInThePaneOfTheValueItBounds) {
  const PaneCase& c = GetParam();
  FigureSource source = Triangle();
  source.m_nType = c.type;
  source.m_Reached = TriangleReached();
  source.m_Limits = c.limits;
  source.m_Faults = c.faults;
  const ReportFigure figure = BuildReportFigure(source, 800, 600, FigureFormat::Png);
  for (std::size_t pane = 0; pane < 3; ++pane) {
    ASSERT_EQ(figure.m_PaneLimits[pane].has_value(), c.paneLimits[pane].has_value())
        << "pane " << pane;
    if (c.paneLimits[pane]) {
      EXPECT_NEAR(*figure.m_PaneLimits[pane], *c.paneLimits[pane], 1e-12) << "pane " << pane;
    }
    const Curve& marks = figure.m_Faults[pane];
    ASSERT_EQ(marks.m_X.size(), c.marks[pane].size()) << "pane " << pane;
    for (std::size_t k = 0; k < marks.m_X.size(); ++k) {
      EXPECT_EQ(marks.m_X[k], c.marks[pane][k].first) << "pane " << pane;
      EXPECT_NEAR(marks.m_Y[k], c.marks[pane][k].second, 1e-9) << "pane " << pane;
    }
  }
}

// Limits per second to the power of their order; the panes per unit (1 ms).
INSTANTIATE_TEST_SUITE_P(
    Types, PaneTable,
    testing::Values(
        // A position: the speed limit in the increment's pane, the acceleration limit in the
        // acceleration's, the jerk limit drawn nowhere but its faults marked on the
        // acceleration.
        PaneCase{"position",
                 CONTOURING_POSITION,
                 {90000, 15e6, 1e9},
                 {{LimitKind::kSpeed, 1, 10, 100000, 90000},
                  {LimitKind::kAcceleration, 0, 0, 2e7, 15e6},
                  {LimitKind::kJerk, 2, 25, 1.5e9, 1e9}},
                 {std::nullopt, 90, 15},
                 {{{}, {{10, 100}}, {{0, 20}, {25, 1000.0 / 15 / 7.5}}}}},
        // Another reference one derivative down: the speed limit bounds the reference in the
        // top pane, the acceleration limit its slope, the jerk limit its change of slope.
        PaneCase{"speed",
                 CONTOURING_SPEED,
                 {900, 90000, 15e6},
                 {{LimitKind::kSpeed, 1, 10, 1000, 900},
                  {LimitKind::kAcceleration, 2, 25, -66666.7, 90000},
                  {LimitKind::kJerk, 0, 0, 2e7, 15e6}},
                 {900, 90, 15},
                 {{{{10, 1000}}, {{25, -1000.0 / 15}}, {{0, 20}}}}}),
    [](const auto& c) { return std::string(c.param.name); });

// A single point has no segment: the figure still has a time range to draw.
TEST(ReportFigure, SinglePointGetsARange) {
  FigureSource source = Triangle();
  source.m_PointTimes = {0};
  source.m_PointReferences = {0};
  source.m_Breakpoints = {{0, 0, 0}};
  const ReportFigure figure = BuildReportFigure(source, 400, 300, FigureFormat::Png);
  EXPECT_EQ(figure.m_dTimeFrom, 0);
  EXPECT_EQ(figure.m_dTimeTo, 1);
  EXPECT_TRUE(figure.m_Increment.m_X.empty());
}

TEST(ReportFigure, RefusesWhatItCannotDraw) {
  FigureSource unknown = Triangle();
  unknown.m_nType = CONTOURING_NONE;
  EXPECT_THROW(
      {
        try {
          static_cast<void>(BuildReportFigure(unknown, 400, 300, FigureFormat::Png));
        } catch (const std::invalid_argument& error) {
          EXPECT_STREQ(error.what(), "the contouring type -1 has no figure");
          throw;
        }
      },
      std::invalid_argument);
  FigureSource uneven = Triangle();
  uneven.m_PointReferences.pop_back();
  EXPECT_THROW(
      {
        try {
          static_cast<void>(BuildReportFigure(uneven, 400, 300, FigureFormat::Png));
        } catch (const std::invalid_argument& error) {
          EXPECT_STREQ(error.what(), "the motion has 3 times but 2 references");
          throw;
        }
      },
      std::invalid_argument);
}

}  // namespace
}  // namespace contour::workbench
