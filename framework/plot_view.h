// What a window that plots a trajectory shows, for a backend to draw.
#pragma once

#include <cstddef>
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
  // The revisions of the two lists of points. A caller that shows some revisions sets them
  // before asking, and lends the points it shows in the lists (m_bPointsLent): when the points
  // are still at those revisions, the lists are left as they are and m_bPointsOmitted is set,
  // so that an action that moves no point copies none; when they are those of the last view,
  // only the points changed since are written into the lists, from m_nChangedFrom to
  // m_nChangedTo (m_bPointsPartial), so that an edit copies what it changed. Otherwise, and for
  // a caller that lends nothing, the lists get every point. The answer holds the revisions of
  // the points now.
  std::uint64_t m_nXRevision = 0;
  std::uint64_t m_nYRevision = 0;
  bool m_bPointsLent = false;
  bool m_bPointsOmitted = false;
  bool m_bPointsPartial = false;
  std::size_t m_nChangedFrom = 0;
  std::size_t m_nChangedTo = 0;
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
