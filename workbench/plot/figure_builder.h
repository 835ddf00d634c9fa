// The figure of a report picture built from a motion and its replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "workbench/motion_points.h"
#include "workbench/plot/report_figure.h"
#include "workbench/replay.h"

namespace contour::workbench {

// What a report figure is made from: the motion's points in its own units, the replay's
// breakpoints in the drive's, and the scales between the two.
struct FigureSource {
  // The motion's file name, as the title shows it.
  std::string m_strFileName;
  // The contouring type (ContouringType).
  int m_nType = 0;
  // The names of the motion's time and reference units.
  std::string m_strTimeUnit;
  std::string m_strReferenceUnit;
  // One time unit of the drive in the motion's time unit.
  double m_dTimeScale = 1;
  // One internal reference unit in the motion's reference unit.
  double m_dReferenceScale = 1;
  // The motion's points in its own units.
  std::vector<double> m_PointTimes;
  std::vector<double> m_PointReferences;
  // The time unit of the drive at which the replay starts: the first point's.
  std::int64_t m_nTimeOrigin = 0;
  // The replay, in order of time from its start; the last breakpoint is the end of the motion.
  std::vector<Breakpoint> m_Breakpoints;
};

// Returns the figure of source for a picture of width by height in format: labels and names
// in the motion's units, and each curve reduced to the picture's width in pixel columns.
// Throws std::invalid_argument, naming the value, when the source cannot be drawn.
[[nodiscard]] ReportFigure BuildReportFigure(const FigureSource& source, int width, int height,
                                             FigureFormat format);

// Returns what the figure of a motion is made from: its points, loaded with their values kept,
// and the replay of its code; fileName is the motion's name as the title shows it.
[[nodiscard]] FigureSource ReplayedFigureSource(const MotionPoints& points, const Replay& replay,
                                                std::string fileName);

// Builds the figure that BuildReportFigure builds as its curves arrive, so that none is held
// whole: the motion's points, then the replay's segments, which it takes as the replay's
// observer (its breakpoints need not be kept). The time range that both panes show is given
// first: BuildReportFigure finds it from the whole source, a caller that streams the replay
// from what it knows of the motion and the code's length.
class FigureStream final : public SegmentObserver {
 public:
  // Takes the names, units, scales and time origin of source, not its lists, for a picture of
  // width by height in format that shows the times from to to (widened to a unit when it is
  // empty). Throws std::invalid_argument as BuildReportFigure does.
  FigureStream(const FigureSource& source, double from, double to, int width, int height,
               FigureFormat format);

  // Adds points of the motion, in its units and in time order, after those added before.
  void AddPoints(std::span<const double> times, std::span<const double> references);
  // Adds the replay's segments in the order the code gives them.
  void OnSegments(const ReplayedSegment* segments, std::size_t count) override;
  // Adds the end of the replay.
  void OnEnd(const Breakpoint& end) override;
  // Returns the figure; the stream is empty afterwards.
  [[nodiscard]] ReportFigure Finish();

 private:
  // The time of a replay's breakpoint in the motion's time unit.
  [[nodiscard]] double TimeOf(std::int64_t replayTime) const;

  ReportFigure m_Figure;
  double m_dTimeScale;
  double m_dReferenceScale;
  double m_dIncrementScale;
  std::int64_t m_nTimeOrigin;
  ColumnReducer m_Points;
  ColumnReducer m_Reference;
  ColumnReducer m_Increment;
};

}  // namespace contour::workbench
