// Tests of the report figure built from a motion's points and its replay.
#include "workbench/plot/figure_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
                            .m_Breakpoints = {{0, 50 * 65536, 65536}, {4, 54 * 65536, 0}}};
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
