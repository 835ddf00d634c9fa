// The graph of a plotting window, drawn by QCustomPlot.
#pragma once

#include <qcustomplot.h>

#include <functional>
#include <vector>

#include "framework/plot_view.h"
#include "framework/qt/extremes_tree.h"

namespace contour {

// The graph area of a dialog: draws what a window that plots points shows (the curve, the
// marked point, the axis labels, in the view's colours) and lets the user grab a point and drag
// it. The widget only shows; where a point ends up is the window's decision, told through the
// drop handler and shown at the next Show. The view (the axes' ranges) is the user's: it is
// fitted to the points only when the window computes their limits anew, and on a double-click.
class PlotWidget : public QCustomPlot {
 public:
  // Called when the user let go of a dragged point: its index and the graph coordinates.
  using DropHandler = std::function<void(int index, double x, double y)>;

  // Makes an empty plot inside parent.
  explicit PlotWidget(QWidget* parent);
  ~PlotWidget() override;

  // Draws view with one replot, and ends a drag in progress. Where only one point differs from
  // what is drawn, only that point's data changes.
  void Show(PlotView view);
  // Sets the function told about dropped points.
  void SetDropHandler(DropHandler handler) { m_Drop = std::move(handler); }
  // Returns the position in pixels of point index as drawn, or (-1, -1) for no such point.
  QPointF PointPosition(int index) const;
  // Returns the number of points drawn.
  int PointCount() const { return static_cast<int>(m_X.size()); }
  // Returns the drawn position of point index in graph coordinates; index must be drawn.
  QPointF PointAt(int index) const;
  // Returns whether the points carry markers in the view as it is now.
  bool ShowsMarkers() const { return m_bMarkers; }
  // Lends view the points drawn, with their revisions, for a view asked for again: the window
  // writes into them only what changed since (points that the mouse holds are of no revision,
  // and are written whole). Show takes them back; TakeBackPoints does where no view comes.
  void LendPoints(PlotView& view);
  // Takes back the points lent to view when the window plots nothing.
  void TakeBackPoints(PlotView& view);

 protected:
  // A press near a point grabs it; elsewhere it starts panning the view.
  void mousePressEvent(QMouseEvent* event) override;
  // Moves the grabbed point with the mouse once it has gone the platform's drag distance, or
  // pans.
  void mouseMoveEvent(QMouseEvent* event) override;
  // Drops a dragged point and tells the drop handler where; a point only grabbed stays.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Fits the view to the points again after zooming or panning; it never moves a point.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Returns the index of the drawn point nearest to position within grabbing distance, or -1.
  int PointNear(const QPointF& position) const;
  // Gives the line all the drawn points, on the plottable that suits their order; the points
  // before kept are those drawn before.
  void SetAllData(std::size_t kept = 0);
  // Gives the line of points in time order what the pixels can show of them: in each pixel
  // column of the time range in view, the first and the last point and those with the lowest
  // and the highest reference, in their order, and the points just outside the range, so that
  // the line runs on past its edges. A list of millions of points is drawn through a few
  // thousand, and the library never walks all of them; a list of fewer points than pixels is
  // drawn whole.
  void SetEnvelope();
  // Shows point index where m_X and m_Y have it now, in place when its order allows.
  void SetOnePoint(std::size_t index);
  // Puts the mark on the marked or dragged point.
  void SetMark();
  // Shows the point at index at target while the mouse holds it, and draws the plot.
  void ShowHeldPoint(std::size_t index, QPointF target);
  // Fits both axes to the extent with a margin.
  void FitAxes(double minX, double maxX, double minY, double maxY);
  // Fits both axes to the drawn points with a margin.
  void FitAxesToPoints();
  // Decides, before each replot, whether the view shows few enough points for markers.
  void ChooseMarkers();
  // Returns the drag's target for the mouse at position: the grabbed point moved by as much
  // as the mouse moved since the press, so that the point never jumps to the mouse.
  QPointF DragTarget(const QPointF& position) const;

  PlotView m_View;
  // The points as drawn: the view's, with the dragged one where the mouse takes it.
  std::vector<double> m_X;
  std::vector<double> m_Y;
  // The line for points in time order, which samples long lists down to what the pixels show;
  // and the parametric curve for lists out of order, which keeps drawn index i point i.
  QCPGraph* m_pLine = nullptr;
  QCPCurve* m_pCurve = nullptr;
  // The single marked point.
  QCPGraph* m_pMark = nullptr;
  QCPScatterStyle m_Markers;
  bool m_bMarkers = true;
  bool m_bInOrder = true;
  // The pen of the line: two pixels wide, or one where the line has more points in view than
  // pixels and fills its band of the plot either way.
  QColor m_LineColour;
  // Whether the line's data holds the envelope of the points as drawn now, and the time range
  // and width in pixels it was made for.
  bool m_bEnvelopeValid = false;
  QCPRange m_EnvelopeRange;
  int m_nEnvelopeWidth = 0;
  // The number of points last lent to a view, and their revisions.
  std::size_t m_nLentCount = 0;
  std::uint64_t m_nLentXRevision = 0;
  std::uint64_t m_nLentYRevision = 0;
  // The revisions of the points drawn, 0 once the mouse has moved one of them.
  std::uint64_t m_nXRevision = 0;
  std::uint64_t m_nYRevision = 0;
  // The extremes of the references of ranges of points, for the envelope, and the points whose
  // blocks it holds as they are: those before m_nExtremesKept.
  ExtremesTree m_Extremes;
  std::size_t m_nExtremesKept = 0;
  // Whether the view was ever fitted, and the limits count it was last fitted for.
  bool m_bFitted = false;
  unsigned m_nFittedCount = 0;
  // The grabbed point (-1: none), where the press was and whether the mouse went past the drag
  // distance since.
  int m_nGrabbed = -1;
  QPointF m_PressPosition;
  // The grabbed point's coordinates at the press.
  QPointF m_GrabbedStart;
  bool m_bDragging = false;
  DropHandler m_Drop;
};

}  // namespace contour
