#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "workbench/plot/report_figure.h"

namespace contour::workbench {

// One place where the replayed drive command changes: from m_nTime (in time units) on, the
// reference, m_nReference there (16.16 internal units), grows by m_nIncrement (16.16) each unit.
struct FigureBreakpoint {
  std::int64_t m_nTime = 0;
  std::int64_t m_nReference = 0;
  std::int64_t m_nIncrement = 0;
};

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
  // The replay, in order of time; the last breakpoint is the end of the motion.
  std::vector<FigureBreakpoint> m_Breakpoints;
};

// Returns the figure of source for a picture of width by height in format: labels and names
// in the motion's units, and each curve reduced to the picture's width in pixel columns.
// Throws std::invalid_argument, naming the value, when the source cannot be drawn.
ReportFigure BuildReportFigure(const FigureSource& source, int width, int height,
                               FigureFormat format);

}  // namespace contour::workbench
