#include "framework/qt/plot_widget.h"

#include <algorithm>
#include <cmath>

namespace {

// How near to a point, in pixels, a press grabs it.
constexpr double kGrabDistance = 8.0;
// The part of the data's extent left free on each side of the plot.
constexpr double kMargin = 0.08;

// Returns the colour of a 0x00BBGGRR value.
QColor FromColorRef(COLORREF color) {
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

// Returns whether two colours are too alike to tell apart on the plot.
bool Alike(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <
         96;
}

// Returns the range of values with a margin; a single value gets a range around it.
QCPRange PaddedRange(const std::vector<double>& values) {
  if (values.empty()) {
    return QCPRange(0, 1);
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  double pad = (*high - *low) * kMargin;
  if (!(pad > 0) || !std::isfinite(pad)) {
    pad = std::max(std::abs(*low) * kMargin, 1.0);
  }
  return QCPRange(*low - pad, *high + pad);
}

}  // namespace

CPlotWidget::CPlotWidget(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("plot"));
  setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  m_pCurve = new QCPCurve(xAxis, yAxis);
  m_pMark = new QCPCurve(xAxis, yAxis);
  m_pMark->setLineStyle(QCPCurve::lsNone);
  m_pCurve->setName(QStringLiteral("trajectory"));
  m_pMark->setName(QStringLiteral("mark"));
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->grid()->setZeroLinePen(Qt::NoPen);
  }
}

CPlotWidget::~CPlotWidget() = default;

void CPlotWidget::Show(const PlotView& view) {
  m_View = view;
  m_X = view.m_X;
  m_Y = view.m_Y;
  m_nDragged = -1;
  setInteraction(QCP::iRangeDrag, true);

  const QColor curve = FromColorRef(view.m_crCurve);
  QColor mark = FromColorRef(view.m_crMark);
  // The mark must stand out from the curve, and the curve from the white background.
  if (Alike(mark, curve)) {
    mark = curve.lightness() > 128 ? Qt::black : QColor(224, 32, 32);
  }
  const QColor readableCurve = Alike(curve, Qt::white) ? QColor(0, 80, 160) : curve;
  m_pCurve->setPen(QPen(readableCurve, 2));
  m_pCurve->setScatterStyle(
      QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(readableCurve, 1.5), Qt::white, 7));
  m_pMark->setPen(QPen(mark, 2));
  m_pMark->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(mark, 2), mark, 12));
  const QColor grid = FromColorRef(view.m_crGrid);
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->grid()->setPen(QPen(grid, 1, Qt::SolidLine));
  }
  xAxis->setLabel(QString::fromStdString(view.m_strXLabel));
  yAxis->setLabel(QString::fromStdString(view.m_strYLabel));
  UpdateCurves();
  FitAxes();
  replot();
}

QPointF CPlotWidget::PointPosition(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_X.size()) {
    return QPointF(-1, -1);
  }
  const auto at = static_cast<std::size_t>(index);
  return QPointF(xAxis->coordToPixel(m_X[at]), yAxis->coordToPixel(m_Y[at]));
}

int CPlotWidget::PointAt(const QPointF& position) const {
  int nearest = -1;
  double best = kGrabDistance * kGrabDistance;
  const auto count = static_cast<int>(std::min(m_X.size(), m_Y.size()));
  for (int i = 0; i < count; ++i) {
    const QPointF point = PointPosition(i);
    const double dx = point.x() - position.x();
    const double dy = point.y() - position.y();
    if (dx * dx + dy * dy <= best) {
      best = dx * dx + dy * dy;
      nearest = i;
    }
  }
  return nearest;
}

void CPlotWidget::UpdateCurves() {
  const auto count = static_cast<qsizetype>(std::min(m_X.size(), m_Y.size()));
  QVector<double> order(count);
  QVector<double> keys(count);
  QVector<double> values(count);
  // A parametric curve keeps the points in list order even when a dragged time passes a
  // neighbour's, so that index i drawn is always point i.
  for (qsizetype i = 0; i < count; ++i) {
    order[i] = static_cast<double>(i);
    keys[i] = m_X[static_cast<std::size_t>(i)];
    values[i] = m_Y[static_cast<std::size_t>(i)];
  }
  m_pCurve->setData(order, keys, values, true);
  const int selected = m_nDragged >= 0 ? m_nDragged : m_View.m_nSelected;
  if (selected >= 0 && selected < count) {
    const auto at = static_cast<std::size_t>(selected);
    m_pMark->setData(QVector<double>{0}, QVector<double>{m_X[at]}, QVector<double>{m_Y[at]}, true);
  } else {
    m_pMark->data()->clear();
  }
}

void CPlotWidget::FitAxes() {
  xAxis->setRange(PaddedRange(m_X));
  yAxis->setRange(PaddedRange(m_Y));
}

void CPlotWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_nDragged = PointAt(event->position());
  }
  // A press on a point moves the point, not the view.
  setInteraction(QCP::iRangeDrag, m_nDragged < 0);
  QCustomPlot::mousePressEvent(event);
}

void CPlotWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_nDragged >= 0) {
    const auto at = static_cast<std::size_t>(m_nDragged);
    m_X[at] = xAxis->pixelToCoord(event->position().x());
    m_Y[at] = yAxis->pixelToCoord(event->position().y());
    UpdateCurves();
    replot();
    return;
  }
  QCustomPlot::mouseMoveEvent(event);
}

void CPlotWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (m_nDragged >= 0 && event->button() == Qt::LeftButton) {
    const int index = m_nDragged;
    const double x = xAxis->pixelToCoord(event->position().x());
    const double y = yAxis->pixelToCoord(event->position().y());
    m_nDragged = -1;
    setInteraction(QCP::iRangeDrag, true);
    QCustomPlot::mouseReleaseEvent(event);
    // The handler may show a message box and redraws the plot from the window's state.
    if (m_Drop) {
      m_Drop(index, x, y);
    }
    return;
  }
  QCustomPlot::mouseReleaseEvent(event);
}

void CPlotWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QCustomPlot::mouseDoubleClickEvent(event);
  FitAxes();
  replot();
}
