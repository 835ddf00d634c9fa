// Draws a report figure with QCustomPlot, offscreen, into PNG, SVG or PDF bytes.
#include "workbench/plot/qt/report_renderer.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

using contour::workbench::Curve;
using contour::workbench::FigureFormat;
using contour::workbench::ReportFigure;

// The colours of the three curves: dark enough to print, and apart for readers with the
// commonest colour blindness.
const QColor kPointsColour(0, 0, 0);
const QColor kReferenceColour(0, 90, 181);
const QColor kIncrementColour(220, 50, 32);
// The acceleration pane's curve, the limit lines and the marks of the points over a limit.
const QColor kAccelerationColour(0, 158, 115);
const QColor kLimitColour(204, 121, 167);
const QColor kFaultColour(230, 159, 0);
// Many points are drawn as grey dots under the reference line.
const QColor kDensePointsColour(150, 150, 150);
// Up to this many points get a circle each; more are drawn as small dots, which still show
// every column's extremes.
constexpr std::size_t kMarkedPoints = 200;
// The part of the data's extent left free above and below the curves.
constexpr double kMargin = 0.08;
// Curves of up to this many vertices are drawn with a pen two pixels wide. A longer curve, a
// reduced long motion, swings across its pane in most pixel columns, where Qt's stroker would
// spend seconds on the outline of a wide pen; a hairline draws the same band in milliseconds.
constexpr std::size_t kWideLineVertices = 2000;
// The part of the time range left free on each side, so that the first and the last point's
// markers are drawn whole.
constexpr double kTimeMargin = 0.015;

QVector<double> ToVector(const std::vector<double>& values) {
  return QVector<double>(values.begin(), values.end());
}

// Returns the value range of the curves with a margin, and of a limit, when one is given, on each
// side of 0 that the curves reach (a move forward shows its speed limit, not its mirror below
// 0); a flat curve gets a range around it.
QCPRange ValueRange(std::initializer_list<const Curve*> curves,
                    const std::optional<double>& limit = std::nullopt) {
  double low = 0;
  double high = 0;
  bool any = false;
  for (const Curve* curve : curves) {
    for (const double y : curve->m_Y) {
      low = any ? std::min(low, y) : y;
      high = any ? std::max(high, y) : y;
      any = true;
    }
  }
  if (limit && std::isfinite(*limit)) {
    if (!any || high > 0 || low >= 0) {
      high = any ? std::max(high, *limit) : *limit;
    }
    if (!any || low < 0 || high <= 0) {
      low = any ? std::min(low, -*limit) : -*limit;
    }
    any = true;
  }
  double pad = (high - low) * kMargin;
  if (!(pad > 0) || !std::isfinite(pad)) {
    pad = std::max(std::abs(low) * kMargin, 1.0);
  }
  return QCPRange(low - pad, high + pad);
}

// Adds curve to the axis rect as a line graph, or as markers only when marker is set.
QCPGraph* AddGraph(QCPAxisRect* rect, const Curve& curve, const QString& name, const QColor& colour,
                   const QCPScatterStyle* marker) {
  auto* graph = new QCPGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  graph->setName(name);
  graph->setData(ToVector(curve.m_X), ToVector(curve.m_Y), true);
  graph->setAdaptiveSampling(false);
  if (marker != nullptr) {
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(*marker);
  } else {
    const bool wide = curve.m_X.size() <= kWideLineVertices;
    graph->setPen(QPen(colour, wide ? 2 : 1));
    // An antialiased hairline would fade to a tint of its colour; unsmoothed it keeps it.
    graph->setAntialiased(wide);
  }
  return graph;
}

// Draws a pane's limit as two dashed lines at plus and minus it across the time range; returns
// the upper one, which stands for both in the legend.
QCPGraph* AddLimit(QCPAxisRect* rect, double limit, double from, double to) {
  QCPGraph* upper = nullptr;
  for (const double at : {limit, -limit}) {
    auto* line = new QCPGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    line->setData(QVector<double>{from, to}, QVector<double>{at, at}, true);
    line->setPen(QPen(kLimitColour, 1.5, Qt::DashLine));
    line->setName(QStringLiteral("limit"));
    line->setLayer(QStringLiteral("limits"));
    upper = upper == nullptr ? line : upper;
  }
  return upper;
}

// Marks the points over a limit in a pane, over its curves.
QCPGraph* AddFaults(QCPAxisRect* rect, const Curve& faults) {
  const QCPScatterStyle mark(QCPScatterStyle::ssDiamond, QPen(kPointsColour, 1), kFaultColour, 9);
  return AddGraph(rect, faults, QStringLiteral("over a limit"), kFaultColour, &mark);
}

// Makes the one legend of the figure, a row of its curves under the title, outside every pane,
// so that it never hides a part of a curve.
QCPLegend* AddLegend(QCustomPlot& plot, const std::vector<QCPGraph*>& graphs) {
  auto* legend = new QCPLegend;
  // The legend sits between two empty cells that take up the rest of the row, so that it is
  // centred and keeps the width of its items without narrowing the panes below.
  auto* row = new QCPLayoutGrid;
  plot.plotLayout()->addElement(1, 0, row);
  row->addElement(0, 0, new QCPLayoutElement(&plot));
  row->addElement(0, 1, legend);
  row->addElement(0, 2, new QCPLayoutElement(&plot));
  legend->setLayer(QStringLiteral("legend"));
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setBorderPen(Qt::NoPen);
  legend->setBrush(Qt::NoBrush);
  legend->setMargins(QMargins(0, 0, 0, 0));
  QFont font = plot.font();
  font.setPointSizeF(9);
  legend->setFont(font);
  for (QCPGraph* graph : graphs) {
    graph->addToLegend(legend);
  }
  legend->setMaximumSize(legend->minimumOuterSizeHint());
  row->setMaximumSize(QWIDGETSIZE_MAX, legend->minimumOuterSizeHint().height());
  return legend;
}

// Lays the figure out on plot: a title, the top pane of points and reference, the pane of the
// increment and, when the figure has one, the acceleration's; one time range for all, aligned
// left edges, and the limits and faults in their panes.
void Build(QCustomPlot& plot, const ReportFigure& figure) {
  plot.setAutoAddPlottableToLegend(false);
  plot.legend->setVisible(false);
  plot.plotLayout()->clear();
  QFont titleFont = plot.font();
  titleFont.setPointSizeF(12);
  titleFont.setBold(true);
  auto* title = new QCPTextElement(&plot, QString::fromStdString(figure.m_strTitle), titleFont);
  plot.plotLayout()->addElement(0, 0, title);
  auto* top = new QCPAxisRect(&plot);
  auto* bottom = new QCPAxisRect(&plot);
  plot.plotLayout()->addElement(2, 0, top);
  plot.plotLayout()->addElement(3, 0, bottom);
  std::vector<QCPAxisRect*> rects = {top, bottom};
  QCPAxisRect* acceleration = nullptr;
  if (figure.m_bAccelerationPane) {
    acceleration = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(4, 0, acceleration);
    rects.push_back(acceleration);
  }
  auto* margins = new QCPMarginGroup(&plot);
  const double pad = (figure.m_dTimeTo - figure.m_dTimeFrom) * kTimeMargin;
  for (QCPAxisRect* rect : rects) {
    rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    rect->axis(QCPAxis::atBottom)->setRange(figure.m_dTimeFrom - pad, figure.m_dTimeTo + pad);
    for (QCPAxis* axis : rect->axes()) {
      axis->grid()->setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
      axis->grid()->setZeroLinePen(QPen(QColor(150, 150, 150), 1));
    }
  }
  // The panes share the time axis: only the lowest one labels it.
  for (QCPAxisRect* rect : rects) {
    rect->axis(QCPAxis::atBottom)->setTickLabels(rect == rects.back());
  }
  rects.back()->axis(QCPAxis::atBottom)->setLabel(QString::fromStdString(figure.m_strTimeLabel));
  top->axis(QCPAxis::atLeft)->setLabel(QString::fromStdString(figure.m_strReferenceLabel));
  bottom->axis(QCPAxis::atLeft)->setLabel(QString::fromStdString(figure.m_strIncrementLabel));

  const bool few = figure.m_nPointCount <= kMarkedPoints;
  const QCPScatterStyle marker =
      few ? QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kPointsColour, 1.5), Qt::white, 7)
          : QCPScatterStyle(QCPScatterStyle::ssDisc, kDensePointsColour, 4);
  // A few points go over the reference, so that each shows where the line passes; many points
  // would hide it, so they go under it, a grey band wherever the line leaves them.
  QCPGraph* reference = nullptr;
  QCPGraph* points = nullptr;
  const auto addReference = [&] {
    reference = AddGraph(top, figure.m_Reference, QString::fromStdString(figure.m_strReferenceName),
                         kReferenceColour, nullptr);
  };
  const auto addPoints = [&] {
    points = AddGraph(top, figure.m_Points, QString::fromStdString(figure.m_strPointsName),
                      kPointsColour, &marker);
  };
  if (few) {
    addReference();
    addPoints();
  } else {
    addPoints();
    addReference();
  }
  QCPGraph* increment =
      AddGraph(bottom, figure.m_Increment, QString::fromStdString(figure.m_strIncrementName),
               kIncrementColour, nullptr);
  std::vector<QCPGraph*> legend = {points, reference, increment};
  if (acceleration != nullptr) {
    QCPGraph* curve = AddGraph(acceleration, figure.m_Acceleration,
                               QString::fromStdString(figure.m_strAccelerationName),
                               kAccelerationColour, nullptr);
    // The acceleration is a value at each point, which the line only joins: a few points show
    // where they are.
    if (few) {
      curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kAccelerationColour, 5));
    }
    legend.push_back(curve);
    acceleration->axis(QCPAxis::atLeft)
        ->setLabel(QString::fromStdString(figure.m_strAccelerationLabel));
  }
  // The limits under the curves and the marks of the points over them above, one legend entry
  // each for all panes.
  plot.addLayer(QStringLiteral("limits"), plot.layer(QStringLiteral("main")),
                QCustomPlot::limBelow);
  QCPGraph* limit = nullptr;
  QCPGraph* fault = nullptr;
  const Curve* curves[3][2] = {{&figure.m_Reference, &figure.m_Points},
                               {&figure.m_Increment, &figure.m_Increment},
                               {&figure.m_Acceleration, &figure.m_Acceleration}};
  for (std::size_t pane = 0; pane < rects.size(); ++pane) {
    QCPAxisRect* rect = rects[pane];
    const std::optional<double>& paneLimit = figure.m_PaneLimits[pane];
    if (paneLimit) {
      QCPGraph* line = AddLimit(rect, *paneLimit, figure.m_dTimeFrom - pad, figure.m_dTimeTo + pad);
      limit = limit == nullptr ? line : limit;
    }
    if (!figure.m_Faults[pane].m_X.empty()) {
      QCPGraph* marks = AddFaults(rect, figure.m_Faults[pane]);
      fault = fault == nullptr ? marks : fault;
    }
    rect->axis(QCPAxis::atLeft)
        ->setRange(
            ValueRange({curves[pane][0], curves[pane][1], &figure.m_Faults[pane]}, paneLimit));
  }
  for (QCPGraph* graph : {limit, fault}) {
    if (graph != nullptr) {
      legend.push_back(graph);
    }
  }
  AddLegend(plot, legend);
  plot.plotLayout()->setRowStretchFactor(0, 0.01);
  plot.plotLayout()->setRowStretchFactor(1, 0.01);
  plot.plotLayout()->setRowStretchFactor(2, 3);
  plot.plotLayout()->setRowStretchFactor(3, 2);
  if (acceleration != nullptr) {
    plot.plotLayout()->setRowStretchFactor(4, 2);
  }
}

// Draws plot into bytes in the figure's format; returns an empty string or the cause.
QString Draw(QCustomPlot& plot, const ReportFigure& figure, QByteArray& bytes) {
  const int width = figure.m_nWidth;
  const int height = figure.m_nHeight;
  plot.resize(width, height);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (figure.m_Format) {
    case FigureFormat::Png: {
      const QImage image = plot.toPixmap(width, height).toImage();
      // A picture of a size within the limits comes out null only when its pixels could not be
      // had.
      if (image.isNull()) {
        throw std::bad_alloc();
      }
      // A picture that exists, written into memory, fails to be encoded only when libpng and
      // zlib cannot have the room they ask for as they go.
      if (!image.save(&buffer, "PNG")) {
        throw std::bad_alloc();
      }
      return {};
    }
    case FigureFormat::Svg: {
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(QSize(width, height));
      generator.setViewBox(QRect(0, 0, width, height));
      // The generator copies the title into <title> as it is; a name with & or < would make a
      // file that no viewer reads.
      generator.setTitle(QString::fromStdString(figure.m_strTitle).toHtmlEscaped());
      QCPPainter painter;
      if (!painter.begin(&generator)) {
        return QStringLiteral("cannot make the SVG picture");
      }
      plot.toPainter(&painter, width, height);
      painter.end();
      return {};
    }
    case FigureFormat::Pdf: {
      QPdfWriter writer(&buffer);
      writer.setTitle(QString::fromStdString(figure.m_strTitle));
      writer.setCreator(QStringLiteral("contour plot"));
      // One page exactly the figure's size in points, with no margins.
      writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(72);
      QCPPainter painter;
      if (!painter.begin(&writer)) {
        return QStringLiteral("cannot make the PDF document");
      }
      plot.toPainter(&painter, width, height);
      painter.end();
      return {};
    }
  }
  return QStringLiteral("unknown picture format");
}

// Qt's own notices (a missing runtime folder, fonts it looked for) are not the program's to
// show: the outcome of drawing is told through the return value alone. One notice is a failure:
// when a thread of Qt's pool cannot be started for want of memory, Qt warns and then waits for
// the thread's work forever. The drawing ends there instead, as any allocation that fails ends
// it; the host draws in a process of its own, which it gives up after such a failure.
void Quiet(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message.contains(QStringLiteral("Thread creation error"))) {
    throw std::bad_alloc();
  }
}

void WriteError(const std::string& message, char* error, int errorSize) {
  if (error == nullptr || errorSize <= 0) {
    return;
  }
  const std::size_t room = static_cast<std::size_t>(errorSize) - 1;
  const std::size_t length = std::min(room, message.size());
  std::memcpy(error, message.data(), length);
  error[length] = '\0';
}

}  // namespace

extern "C" int RenderReportFigure(const ReportFigure* figure, std::string* bytes, char* error,
                                  int errorSize) {
  if (figure == nullptr || bytes == nullptr) {
    WriteError("no figure to draw", error, errorSize);
    return 0;
  }
  try {
    // QApplication keeps argc and argv for its whole life, so they are declared before it and
    // outlive it; it takes its own arguments out of them, so they are made anew for each. It
    // draws offscreen whatever the environment says, so that drawing needs no display and
    // changes no environment of the process that asks for a picture.
    char name[] = "contour";
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* argv[] = {name, platform, offscreen, nullptr};
    int argc = 3;
    qInstallMessageHandler(Quiet);
    std::unique_ptr<QApplication> owned;
    if (QCoreApplication::instance() == nullptr) {
      owned = std::make_unique<QApplication>(argc, argv);
    }
    QByteArray data;
    {
      QCustomPlot plot;
      Build(plot, *figure);
      const QString cause = Draw(plot, *figure, data);
      if (!cause.isEmpty()) {
        WriteError(cause.toStdString(), error, errorSize);
        return 0;
      }
    }
    if (data.isEmpty()) {
      WriteError("the picture came out empty", error, errorSize);
      return 0;
    }
    bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
    return 1;
  } catch (const std::bad_alloc&) {
    WriteError("out of memory", error, errorSize);
    return 0;
  } catch (const std::exception& failure) {
    WriteError(failure.what(), error, errorSize);
    return 0;
  }
}
