// What a window that plots a trajectory shows, for a backend to draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/win_types.h"

namespace contour {

// What a window that plots a trajectory shows, for a backend to draw it from: the points, the
// marked one, the axis labels and the colours (0x00BBGGRR).
struct PlotView {
  std::vector<double> m_X;
  std::vector<double> m_Y;
  // The revisions of the two lists of points. A caller that already shows some revisions sets
  // them before asking; when the points are still at those revisions, the lists are left empty
  // and m_bPointsOmitted is set, so that an action that moves no point copies none. The answer
  // holds the revisions of the points now.
  std::uint64_t m_nXRevision = 0;
  std::uint64_t m_nYRevision = 0;
  bool m_bPointsOmitted = false;
  // The marked point, or -1.
  int m_nSelected = -1;
  std::string m_strXLabel;
  std::string m_strYLabel;
  COLORREF m_crCurve = 0;
  COLORREF m_crMark = 0;
  COLORREF m_crGrid = 0;
  // The extent of the points when the window last computed it, and how many times it has: a
  // backend fits its view to this extent whenever the count changes, and else keeps the view
  // the user zoomed or panned to.
  double m_dMinX = 0;
  double m_dMaxX = 1;
  double m_dMinY = 0;
  double m_dMaxY = 1;
  unsigned m_nLimitsCount = 0;
};

}  // namespace contour
