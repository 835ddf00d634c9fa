// What a report picture shows.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "workbench/plot/column_reduction.h"

namespace contour::workbench {

// The smallest and largest side of a figure, in pixels (points for SVG and PDF): below it the
// labels crowd out the panes, above it the picture would take hundreds of megabytes to draw.
inline constexpr int kMinFigureSide = 200;
inline constexpr int kMaxFigureSide = 8000;

// The file formats a report figure is written in.
enum class FigureFormat { Png, Svg, Pdf };

// Everything a report figure shows, ready to draw: the curves already in the motion's units and
// reduced to the picture's pixel columns. The plot library draws it as it is.
struct ReportFigure {
  // The title line: the motion's file name and type.
  std::string m_strTitle;
  // The shared time axis, for example "time [ms]".
  std::string m_strTimeLabel;
  // The top pane's axis, for example "position [deg]".
  std::string m_strReferenceLabel;
  // The bottom pane's axis, for example "speed [deg/s]".
  std::string m_strIncrementLabel;
  // The legend's names of the three curves.
  std::string m_strPointsName;
  std::string m_strReferenceName;
  std::string m_strIncrementName;
  // The motion's points, drawn as markers in the top pane.
  Curve m_Points;
  // How many points the motion has, before the reduction.
  std::size_t m_nPointCount = 0;
  // The replayed reference, a line through its vertices in the top pane.
  Curve m_Reference;
  // The commanded increment per time unit, a line through its vertices (two a step) in the
  // pane below the top one.
  Curve m_Increment;
  // Whether the figure has a third pane, under the increment's: the acceleration at each point
  // by the definitions on points (for a reference that is not a position, its change of slope),
  // a line through the points; its axis and its curve's name.
  bool m_bAccelerationPane = false;
  std::string m_strAccelerationLabel;
  std::string m_strAccelerationName;
  Curve m_Acceleration;
  // The limits given, by pane from the top, each drawn as two lines at plus and minus it in the
  // pane's units; and the points over a limit, each marked in the pane of its limit.
  std::array<std::optional<double>, 3> m_PaneLimits;
  std::array<Curve, 3> m_Faults;
  // The time range that both panes show.
  double m_dTimeFrom = 0;
  double m_dTimeTo = 1;
  // The picture's size: pixels for PNG, points for SVG and PDF.
  int m_nWidth = 1200;
  int m_nHeight = 800;
  FigureFormat m_Format = FigureFormat::Png;
};

}  // namespace contour::workbench
