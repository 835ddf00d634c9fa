// The figure of a report picture built from a motion and its replay.
#pragma once

#include <cstdint>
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

}  // namespace contour::workbench
