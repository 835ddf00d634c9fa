#pragma once

#include <qcustomplot.h>

#include <functional>
#include <vector>

#include "framework/plot_view.h"

// The graph area of a dialog: draws what a window that plots points shows (the curve with a
// marker on each point, the marked point, the axis labels, in the view's colours) and lets the
// user grab a point and drag it. The widget only shows; where a point ends up is the window's
// decision, told through the drop handler and shown at the next Show.
class CPlotWidget : public QCustomPlot {
 public:
  // Called when the user let go of a dragged point: its index and the graph coordinates.
  using DropHandler = std::function<void(int index, double x, double y)>;

  // Makes an empty plot inside parent.
  explicit CPlotWidget(QWidget* parent);
  ~CPlotWidget() override;

  // Draws view, rescaled to its points with a margin, and ends a drag in progress.
  void Show(const PlotView& view);
  // Sets the function told about dropped points.
  void SetDropHandler(DropHandler handler) { m_Drop = std::move(handler); }
  // Returns the position in pixels of point index as drawn, or (-1, -1) for no such point.
  QPointF PointPosition(int index) const;

 protected:
  // A press near a point grabs it; elsewhere it starts panning the view.
  void mousePressEvent(QMouseEvent* event) override;
  // Moves the grabbed point with the mouse, or pans.
  void mouseMoveEvent(QMouseEvent* event) override;
  // Drops the grabbed point and tells the drop handler where.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Fits the view to the points again after zooming or panning.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Returns the index of the drawn point nearest to position within grabbing distance, or -1.
  int PointAt(const QPointF& position) const;
  // Gives the curves the drawn points and the mark.
  void UpdateCurves();
  // Fits both axes to the drawn points with a margin.
  void FitAxes();

  PlotView m_View;
  // The points as drawn: the view's, with the dragged one where the mouse is.
  std::vector<double> m_X;
  std::vector<double> m_Y;
  QCPCurve* m_pCurve = nullptr;
  QCPCurve* m_pMark = nullptr;
  int m_nDragged = -1;
  DropHandler m_Drop;
};
