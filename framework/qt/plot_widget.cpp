// The graph widget: drawing a window's points, the view the user keeps, and dragging a point.
#include "framework/qt/plot_widget.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace contour {

namespace {

// How near to a point, in pixels, a press grabs it.
constexpr double kGrabDistance = 8.0;
// The part of the data's extent left free on each side of the plot.
constexpr double kMargin = 0.08;
// The fewest pixels along the time axis that each visible point needs for markers to be told
// apart; with more points in view, the line alone is drawn.
constexpr int kPixelsPerMarker = 12;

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

// Returns the range from low to high with a margin; a single value gets a range around it.
QCPRange PaddedRange(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high) || high < low) {
    return QCPRange(0, 1);
  }
  double pad = (high - low) * kMargin;
  if (!(pad > 0) || !std::isfinite(pad)) {
    pad = std::max(std::abs(low) * kMargin, 1.0);
  }
  return QCPRange(low - pad, high + pad);
}

}  // namespace

PlotWidget::PlotWidget(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("plot"));
  setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  m_pLine = new QCPGraph(xAxis, yAxis);
  m_pCurve = new QCPCurve(xAxis, yAxis);
  m_pMark = new QCPGraph(xAxis, yAxis);
  m_pLine->setName(QStringLiteral("trajectory"));
  m_pCurve->setName(QStringLiteral("trajectory-out-of-order"));
  m_pMark->setName(QStringLiteral("mark"));
  // The line is given only what the pixels can show of the points (SetEnvelope), so the
  // library's own sampling, which walks every point at every replot, has nothing to do.
  m_pLine->setAdaptiveSampling(false);
  m_pCurve->setVisible(false);
  m_pMark->setLineStyle(QCPGraph::lsNone);
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->grid()->setZeroLinePen(Qt::NoPen);
  }
  connect(this, &QCustomPlot::beforeReplot, this, [this] { ChooseMarkers(); });
}

PlotWidget::~PlotWidget() = default;

void PlotWidget::LendPoints(PlotView& view) {
  view.m_nXRevision = m_nXRevision;
  view.m_nYRevision = m_nYRevision;
  view.m_bPointsLent = true;
  view.m_X.swap(m_X);
  view.m_Y.swap(m_Y);
  m_nLentCount = std::min(view.m_X.size(), view.m_Y.size());
  // While the points are away the widget holds none of a revision, so that a view that never
  // came back (memory ran out on the way) is followed by one of every point.
  m_nLentXRevision = m_nXRevision;
  m_nLentYRevision = m_nYRevision;
  m_nXRevision = m_nYRevision = 0;
}

void PlotWidget::TakeBackPoints(PlotView& view) {
  if (view.m_bPointsLent) {
    m_X.swap(view.m_X);
    m_Y.swap(view.m_Y);
    view.m_bPointsLent = false;
    m_nXRevision = m_nLentXRevision;
    m_nYRevision = m_nLentYRevision;
  }
}

void PlotWidget::Show(PlotView view) {
  m_nGrabbed = -1;
  m_bDragging = false;
  setInteraction(QCP::iRangeDrag, true);

  const QColor curve = FromColorRef(view.m_crCurve);
  QColor mark = FromColorRef(view.m_crMark);
  // The mark must stand out from the curve, and the curve from the white background.
  if (Alike(mark, curve)) {
    mark = curve.lightness() > 128 ? Qt::black : QColor(224, 32, 32);
  }
  const QColor readableCurve = Alike(curve, Qt::white) ? QColor(0, 80, 160) : curve;
  m_LineColour = readableCurve;
  m_pLine->setPen(QPen(readableCurve, 2));
  m_pCurve->setPen(QPen(readableCurve, 2));
  m_Markers = QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(readableCurve, 1.5), Qt::white, 7);
  m_pMark->setPen(QPen(mark, 2));
  m_pMark->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(mark, 2), mark, 12));
  const QColor grid = FromColorRef(view.m_crGrid);
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->grid()->setPen(QPen(grid, 1, Qt::SolidLine));
  }
  xAxis->setLabel(QString::fromStdString(view.m_strXLabel));
  yAxis->setLabel(QString::fromStdString(view.m_strYLabel));

  // An action that moved no point (navigation, a selection) brings no points, and costs no
  // comparison; an edit of one point, the most frequent change, costs the comparison and one
  // point; any other change gives the line all the points again.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t changed = kNone;
  bool several = false;
  std::size_t kept = 0;
  if (view.m_bPointsLent && (view.m_bPointsOmitted || view.m_bPointsPartial)) {
    // The points lent come back as they were, or with the points changed since written into
    // them: one of them is the edit of one point, and an insert or a removal changes only the
    // points after it.
    m_X.swap(view.m_X);
    m_Y.swap(view.m_Y);
    if (view.m_bPointsPartial) {
      const std::size_t from = view.m_nChangedFrom;
      const std::size_t to = view.m_nChangedTo;
      if (m_X.size() == m_nLentCount && to == from + 1) {
        changed = from;
      } else if (m_X.size() != m_nLentCount || to > from) {
        several = true;
        kept = from;
      }
    }
  } else if (!view.m_bPointsOmitted) {
    // Every point, in lists of the window's own: a list lent has been written over whole, and
    // one not lent is compared with the points drawn.
    const std::size_t count = view.m_X.size();
    several = view.m_bPointsLent || !m_bFitted || count != view.m_Y.size() || count != m_X.size() ||
              count != m_Y.size();
    for (std::size_t i = 0; !several && i < count; ++i) {
      if (!(view.m_X[i] == m_X[i] && view.m_Y[i] == m_Y[i])) {
        several = changed != kNone;
        changed = i;
      }
    }
    m_X.swap(view.m_X);
    m_Y.swap(view.m_Y);
  }
  m_nXRevision = view.m_nXRevision;
  m_nYRevision = view.m_nYRevision;
  view.m_X.clear();
  view.m_Y.clear();
  m_View = std::move(view);
  if (several) {
    SetAllData(kept);
  } else if (changed != kNone) {
    SetOnePoint(changed);
  }
  SetMark();
  if (!m_bFitted || m_View.m_nLimitsCount != m_nFittedCount) {
    FitAxes(m_View.m_dMinX, m_View.m_dMaxX, m_View.m_dMinY, m_View.m_dMaxY);
    m_bFitted = true;
    m_nFittedCount = m_View.m_nLimitsCount;
  }
  replot();
}

QPointF PlotWidget::PointPosition(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_X.size()) {
    return QPointF(-1, -1);
  }
  const auto at = static_cast<std::size_t>(index);
  return QPointF(xAxis->coordToPixel(m_X[at]), yAxis->coordToPixel(m_Y[at]));
}

QPointF PlotWidget::PointAt(int index) const {
  const auto at = static_cast<std::size_t>(index);
  return QPointF(m_X[at], m_Y[at]);
}

int PlotWidget::PointNear(const QPointF& position) const {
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

void PlotWidget::SetAllData(std::size_t kept) {
  const std::size_t count = std::min(m_X.size(), m_Y.size());
  const auto end = m_X.begin() + static_cast<std::ptrdiff_t>(count);
  // Points kept from a list in order are still in order among themselves; only the rest, from
  // the last point kept on, is looked at.
  const bool keepsOrder = m_bInOrder && kept > 0 && kept <= count;
  m_bInOrder = keepsOrder ? std::is_sorted(m_X.begin() + static_cast<std::ptrdiff_t>(kept - 1), end)
                          : std::is_sorted(m_X.begin(), end);
  if (m_bInOrder) {
    // The line gets what the pixels show of the points at the next replot, for the view then.
    m_bEnvelopeValid = false;
    m_nExtremesKept = keepsOrder ? std::min(m_nExtremesKept, kept) : 0;
    m_pCurve->data()->clear();
  } else {
    // Drawn in list order, a time that passes a neighbour's shows as the step back it is.
    QVector<QCPCurveData> points(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
      points[static_cast<qsizetype>(i)] = QCPCurveData(static_cast<double>(i), m_X[i], m_Y[i]);
    }
    m_pCurve->data()->set(points, true);
    m_pLine->data()->clear();
  }
  m_pLine->setVisible(m_bInOrder);
  m_pCurve->setVisible(!m_bInOrder);
}

void PlotWidget::SetOnePoint(std::size_t index) {
  const std::size_t count = std::min(m_X.size(), m_Y.size());
  if (index >= count) {
    return;
  }
  const bool staysInOrder = (index == 0 || m_X[index - 1] <= m_X[index]) &&
                            (index + 1 == count || m_X[index] <= m_X[index + 1]);
  const auto at = static_cast<qsizetype>(index);
  if (m_bInOrder && staysInOrder) {
    m_bEnvelopeValid = false;
    if (m_nExtremesKept == m_Y.size() && m_Extremes.IsBuiltOver(m_Y)) {
      m_Extremes.Update(index);
    }
  } else if (!m_bInOrder && m_pCurve->data()->size() == static_cast<int>(count)) {
    auto point = m_pCurve->data()->begin() + at;
    point->key = m_X[index];
    point->value = m_Y[index];
  } else {
    SetAllData();
  }
}

void PlotWidget::SetEnvelope() {
  const std::size_t count = std::min(m_X.size(), m_Y.size());
  const QCPRange range = xAxis->range();
  // The widget is at least as wide as its plot, whose width the layout may still change at the
  // replot; columns of the widget's width are never coarser than the plot's.
  const int columns = std::max({1, width(), axisRect()->width()});
  m_EnvelopeRange = range;
  m_nEnvelopeWidth = columns;
  m_bEnvelopeValid = true;
  if (m_nExtremesKept < m_Y.size() || !m_Extremes.IsBuiltOver(m_Y)) {
    m_Extremes.Rebuild(m_Y, m_nExtremesKept);
    m_nExtremesKept = m_Y.size();
  }
  const auto begin = m_X.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(count);
  // The points in the time range, and one on each side of it.
  const auto first = static_cast<std::size_t>(std::lower_bound(begin, end, range.lower) - begin);
  const auto last = static_cast<std::size_t>(
      std::upper_bound(begin + static_cast<std::ptrdiff_t>(first), end, range.upper) - begin);
  const std::size_t from = first > 0 ? first - 1 : first;
  const std::size_t to = last < count ? last + 1 : last;
  QVector<QCPGraphData> kept;
  const auto keep = [this, &kept](std::size_t i) { kept.append(QCPGraphData(m_X[i], m_Y[i])); };
  if (to - from <= 4 * static_cast<std::size_t>(columns)) {
    kept.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t i = from; i < to; ++i) {
      keep(i);
    }
  } else {
    kept.reserve(4 * static_cast<qsizetype>(columns) + 2);
    for (std::size_t i = from; i < first; ++i) {
      keep(i);
    }
    const double step = (range.upper - range.lower) / columns;
    std::size_t at = first;
    for (int column = 0; column < columns && at < last; ++column) {
      const auto next =
          column + 1 == columns
              ? last
              : static_cast<std::size_t>(std::lower_bound(begin + static_cast<std::ptrdiff_t>(at),
                                                          begin + static_cast<std::ptrdiff_t>(last),
                                                          range.lower + step * (column + 1)) -
                                         begin);
      if (next == at) {
        continue;
      }
      std::size_t low = at;
      std::size_t high = at;
      m_Extremes.Extremes(at, next, low, high);
      // The column's first, lowest, highest and last point, in their order, each once.
      const std::size_t inner[2] = {std::min(low, high), std::max(low, high)};
      std::size_t previous = at;
      keep(at);
      for (const std::size_t k : inner) {
        if (k != previous) {
          keep(k);
          previous = k;
        }
      }
      if (next - 1 != previous) {
        keep(next - 1);
      }
      at = next;
    }
    for (std::size_t i = last; i < to; ++i) {
      keep(i);
    }
  }
  m_pLine->data()->set(kept, true);
}

void PlotWidget::SetMark() {
  const int selected = m_bDragging ? m_nGrabbed : m_View.m_nSelected;
  if (selected >= 0 && static_cast<std::size_t>(selected) < std::min(m_X.size(), m_Y.size())) {
    const auto at = static_cast<std::size_t>(selected);
    m_pMark->data()->set(QVector<QCPGraphData>{QCPGraphData(m_X[at], m_Y[at])}, true);
  } else {
    m_pMark->data()->clear();
  }
}

void PlotWidget::FitAxes(double minX, double maxX, double minY, double maxY) {
  xAxis->setRange(PaddedRange(minX, maxX));
  yAxis->setRange(PaddedRange(minY, maxY));
}

void PlotWidget::FitAxesToPoints() {
  if (m_X.empty() || m_Y.empty()) {
    FitAxes(0, 1, 0, 1);
    return;
  }
  const auto [lowX, highX] = std::minmax_element(m_X.begin(), m_X.end());
  const auto [lowY, highY] = std::minmax_element(m_Y.begin(), m_Y.end());
  FitAxes(*lowX, *highX, *lowY, *highY);
}

void PlotWidget::ChooseMarkers() {
  const QCPRange xs = xAxis->range();
  const QCPRange ys = yAxis->range();
  const int pixels = std::max(1, axisRect()->width());
  const auto limit = static_cast<std::size_t>(std::max(1, pixels / kPixelsPerMarker));
  const auto dense = static_cast<std::size_t>(pixels);
  // The points in view, counted up to the limit for markers, and those in the time range,
  // counted up to one a pixel: beyond that the line is sampled down to the pixels.
  std::size_t visible = 0;
  std::size_t inRange = 0;
  auto inView = [&](std::size_t i) { return xs.contains(m_X[i]) && ys.contains(m_Y[i]); };
  const std::size_t count = std::min(m_X.size(), m_Y.size());
  if (m_bInOrder) {
    // The times are in order, so the points in the time range are found by halving; only
    // when few are left are their references looked at.
    const auto end = m_X.begin() + static_cast<std::ptrdiff_t>(count);
    const auto first = std::lower_bound(m_X.begin(), end, xs.lower);
    const auto last = std::upper_bound(first, end, xs.upper);
    const auto from = static_cast<std::size_t>(first - m_X.begin());
    const auto to = static_cast<std::size_t>(last - m_X.begin());
    inRange = to - from;
    if (inRange <= 4 * limit) {
      for (std::size_t i = from; i < to && visible <= limit; ++i) {
        visible += inView(i) ? 1 : 0;
      }
    } else {
      visible = inRange;
    }
  } else {
    for (std::size_t i = 0; i < count && (visible <= limit || inRange <= dense); ++i) {
      inRange += xs.contains(m_X[i]) ? 1 : 0;
      visible += inView(i) ? 1 : 0;
    }
  }
  m_bMarkers = visible <= limit;
  const QCPScatterStyle style = m_bMarkers ? m_Markers : QCPScatterStyle(QCPScatterStyle::ssNone);
  m_pLine->setScatterStyle(style);
  m_pCurve->setScatterStyle(style);
  // A line of more points than pixels fills its band of the plot whatever its edges look
  // like; smoothing them costs most of the drawing and shows nothing, and a pen one pixel wide
  // takes the raster engine's fast path instead of the stroker's outline of a wide one.
  const bool smooth = inRange <= dense;
  m_pLine->setAntialiased(smooth);
  m_pCurve->setAntialiased(smooth);
  if (m_LineColour.isValid()) {
    m_pLine->setPen(QPen(m_LineColour, smooth ? 2 : 1));
    m_pCurve->setPen(QPen(m_LineColour, smooth ? 2 : 1));
  }
  if (m_bInOrder && (!m_bEnvelopeValid || !(xAxis->range() == m_EnvelopeRange) ||
                     m_nEnvelopeWidth != std::max({1, width(), axisRect()->width()}))) {
    SetEnvelope();
  }
}

QPointF PlotWidget::DragTarget(const QPointF& position) const {
  const double dx = xAxis->pixelToCoord(position.x()) - xAxis->pixelToCoord(m_PressPosition.x());
  const double dy = yAxis->pixelToCoord(position.y()) - yAxis->pixelToCoord(m_PressPosition.y());
  return QPointF(m_GrabbedStart.x() + dx, m_GrabbedStart.y() + dy);
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
  m_nGrabbed = -1;
  m_bDragging = false;
  if (event->button() == Qt::LeftButton) {
    m_nGrabbed = PointNear(event->position());
    if (m_nGrabbed >= 0) {
      m_PressPosition = event->position();
      m_GrabbedStart = PointAt(m_nGrabbed);
    }
  }
  // A press on a point moves the point, not the view.
  setInteraction(QCP::iRangeDrag, m_nGrabbed < 0);
  QCustomPlot::mousePressEvent(event);
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_nGrabbed >= 0) {
    // Below the platform's drag distance the hand only shook during a click.
    if (!m_bDragging && (event->position() - m_PressPosition).manhattanLength() <
                            QApplication::startDragDistance()) {
      return;
    }
    m_bDragging = true;
    ShowHeldPoint(static_cast<std::size_t>(m_nGrabbed), DragTarget(event->position()));
    return;
  }
  QCustomPlot::mouseMoveEvent(event);
}

void PlotWidget::ShowHeldPoint(std::size_t index, QPointF target) {
  m_X[index] = target.x();
  m_Y[index] = target.y();
  // The points drawn are now the mouse's, of no revision of the window's.
  m_nXRevision = 0;
  m_nYRevision = 0;
  SetOnePoint(index);
  SetMark();
  replot();
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (m_nGrabbed < 0 || event->button() != Qt::LeftButton) {
    QCustomPlot::mouseReleaseEvent(event);
    return;
  }
  const int index = m_nGrabbed;
  const bool dragged = m_bDragging;
  const bool back = event->position() == m_PressPosition;
  const QPointF target = back ? m_GrabbedStart : DragTarget(event->position());
  m_nGrabbed = -1;
  m_bDragging = false;
  setInteraction(QCP::iRangeDrag, true);
  QCustomPlot::mouseReleaseEvent(event);
  if (!dragged) {
    // A click on a point, or the first half of a double-click: nothing moves.
    return;
  }
  if (back) {
    // A drag that ends where it began leaves the point where it was and tells nobody.
    ShowHeldPoint(static_cast<std::size_t>(index), target);
    return;
  }
  // The handler may show a message box and redraws the plot from the window's state.
  if (m_Drop) {
    m_Drop(index, target.x(), target.y());
  }
}

void PlotWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  m_nGrabbed = -1;
  m_bDragging = false;
  setInteraction(QCP::iRangeDrag, true);
  QCustomPlot::mouseDoubleClickEvent(event);
  FitAxesToPoints();
  replot();
}

}  // namespace contour
