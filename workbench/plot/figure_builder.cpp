// The report figure of a motion and its replay: labels, names and reduced curves.
#include "workbench/plot/figure_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "framework/excerpt.h"
#include "model/contouring_type.h"

namespace contour::workbench {

namespace {

// A 16.16 value as a double of whole units; exact for every value below 2^53 / 65536.
double FromFixed(std::int64_t value) {
  return static_cast<double>(value) / 65536.0;
}

// The quantity that the reference of a type is, and the name of its increment per unit.
struct TypeNames {
  const char* m_szType;
  const char* m_szReference;
  const char* m_szIncrement;
};

TypeNames NamesOf(int type) {
  switch (type) {
    case CONTOURING_POSITION:
      return {"Position", "position", "speed"};
    case CONTOURING_SPEED:
      return {"Speed", "speed", "slope"};
    case CONTOURING_TORQUE:
      return {"Torque", "current", "slope"};
    case CONTOURING_VOLTAGE:
      return {"Voltage", "voltage", "slope"};
    default:
      throw std::invalid_argument("the contouring type " + std::to_string(type) + " has no figure");
  }
}

// The time of a replay's breakpoint in the motion's time unit. The sum of two 64-bit times is
// taken as doubles, which hold every time a drive can reach exactly.
double TimeOf(const FigureSource& source, std::int64_t replayTime) {
  return (static_cast<double>(source.m_nTimeOrigin) + static_cast<double>(replayTime)) *
         source.m_dTimeScale;
}

// Adds the third pane: the acceleration at each point as the definitions on points compute it,
// in the motion's reference unit per time unit squared as the other panes are per time unit; the
// limits given, each in the pane of the value it bounds (one derivative down for a reference
// that is not a position); and the points over a limit, marked on the curve of that pane there.
void AddAccelerationPane(const FigureSource& source, double from, double to, int width,
                         ReportFigure& figure) {
  const ReachedPoints& reached = *source.m_Reached;
  const bool position = source.m_nType == CONTOURING_POSITION;
  const double perTime = source.m_dSecondsPerTime;
  const std::string unit = source.m_strReferenceUnit + "/" + source.m_strTimeUnit + "^2";
  figure.m_bAccelerationPane = true;
  figure.m_strAccelerationLabel =
      std::string(position ? "acceleration" : "change of slope") + " [" + unit + "]";
  figure.m_strAccelerationName =
      std::string(position ? "acceleration" : "change of slope") + " at the points";
  const PointDerivatives d = Derivatives(reached.seconds, reached.values);
  const std::size_t count = std::min(reached.times.size(), d.acceleration.size());
  ColumnReducer acceleration(from, to, width);
  for (std::size_t i = 0; i < count; ++i) {
    acceleration.Add(reached.times[i], d.acceleration[i] * perTime * perTime);
  }
  figure.m_Acceleration = acceleration.Finish();

  // The pane of each kind of limit: the reference's, the increment's or the acceleration's.
  const auto paneOf = [position](LimitKind kind) {
    const int order = LimitOrder(kind, position ? CONTOURING_POSITION : CONTOURING_SPEED);
    return std::min(order, 2);
  };
  const MotionLimits& limits = source.m_Limits;
  const std::pair<LimitKind, const std::optional<double>*> kinds[] = {
      {LimitKind::kSpeed, &limits.speed},
      {LimitKind::kAcceleration, &limits.acceleration},
      {LimitKind::kJerk, &limits.jerk}};
  for (const auto& [kind, limit] : kinds) {
    const int order = LimitOrder(kind, source.m_nType);
    // The jerk of a position has no pane of its own: its faults are marked on the
    // acceleration's, and its limit is not drawn there.
    if (*limit && order <= 2) {
      figure.m_PaneLimits[static_cast<std::size_t>(paneOf(kind))] =
          **limit * std::pow(perTime, order);
    }
  }
  // The value of each pane's curve at a point: the reference, the speed of the segment that ends
  // there, the acceleration.
  const auto valueAt = [&](int pane, std::size_t i) {
    if (pane == 0) {
      return reached.values[i];
    }
    return pane == 1 ? d.speed[i] * perTime : d.acceleration[i] * perTime * perTime;
  };
  // The faults come in the order of the points, so each pane's marks are reduced to the
  // picture's columns as they come, as the curves are: a motion over a limit at every one of a
  // million points is still drawn at once.
  std::array<ColumnReducer, 3> marks = {ColumnReducer(from, to, width),
                                        ColumnReducer(from, to, width),
                                        ColumnReducer(from, to, width)};
  for (const LimitFault& fault : source.m_Faults) {
    if (fault.point < count) {
      const int pane = paneOf(fault.kind);
      marks[static_cast<std::size_t>(pane)].Add(reached.times[fault.point],
                                                valueAt(pane, fault.point));
    }
  }
  for (std::size_t pane = 0; pane < marks.size(); ++pane) {
    figure.m_Faults[pane] = marks[pane].Finish();
  }
}

// Returns to widened to one unit past from where the range would be empty.
double WidenedEnd(double from, double to) {
  return to > from ? to : from + 1;
}

}  // namespace

FigureStream::FigureStream(const FigureSource& source, double from, double to, int width,
                           int height, FigureFormat format)
    : m_dTimeScale(source.m_dTimeScale),
      m_dReferenceScale(source.m_dReferenceScale),
      m_dIncrementScale(source.m_dReferenceScale / source.m_dTimeScale),
      m_nTimeOrigin(source.m_nTimeOrigin),
      m_Points(from, WidenedEnd(from, to), width),
      m_Reference(from, WidenedEnd(from, to), width),
      m_Increment(from, WidenedEnd(from, to), width) {
  const TypeNames names = NamesOf(source.m_nType);
  ReportFigure& figure = m_Figure;
  figure.m_Format = format;
  figure.m_nWidth = width;
  figure.m_nHeight = height;
  // A file name may hold any byte; its control bytes are shown as escapes, as messages show them,
  // so that the title is one line in every format.
  figure.m_strTitle = Escaped(source.m_strFileName) + " \u2014 " + names.m_szType + " contouring";
  figure.m_strTimeLabel = "time [" + source.m_strTimeUnit + "]";
  figure.m_strReferenceLabel =
      std::string(names.m_szReference) + " [" + source.m_strReferenceUnit + "]";
  const std::string incrementUnit = source.m_strReferenceUnit + "/" + source.m_strTimeUnit;
  figure.m_strIncrementLabel = std::string(names.m_szIncrement) + " [" + incrementUnit + "]";
  figure.m_strPointsName = "points";
  figure.m_strReferenceName = "replayed reference";
  figure.m_strIncrementName = std::string("commanded ") + names.m_szIncrement;
  figure.m_dTimeFrom = from;
  figure.m_dTimeTo = WidenedEnd(from, to);
}

double FigureStream::TimeOf(std::int64_t replayTime) const {
  return (static_cast<double>(m_nTimeOrigin) + static_cast<double>(replayTime)) * m_dTimeScale;
}

void FigureStream::AddPoints(std::span<const double> times, std::span<const double> references) {
  if (times.size() != references.size()) {
    throw std::invalid_argument("the motion has " + std::to_string(times.size()) + " times but " +
                                std::to_string(references.size()) + " references");
  }
  for (std::size_t i = 0; i < times.size(); ++i) {
    m_Points.Add(times[i], references[i]);
  }
  m_Figure.m_nPointCount += times.size();
}

void FigureStream::OnSegments(const ReplayedSegment* segments, std::size_t count) {
  // The replayed reference runs straight between breakpoints, so its vertices are exact; the
  // increment holds from one breakpoint to the next, so each step has two vertices.
  for (std::size_t i = 0; i < count; ++i) {
    const Breakpoint& at = segments[i].start;
    const double time = TimeOf(at.time);
    m_Reference.Add(time, FromFixed(at.reference) * m_dReferenceScale);
    const double speed = FromFixed(at.increment) * m_dIncrementScale;
    m_Increment.Add(time, speed);
    m_Increment.Add(TimeOf(at.time + segments[i].units), speed);
    // Within a SEG line the reference grows by its increment each unit.
    while (m_Samples.size() < m_SampleTimes.size() &&
           m_SampleTimes[m_Samples.size()] < at.time + segments[i].units) {
      const std::int64_t k = std::max<std::int64_t>(0, m_SampleTimes[m_Samples.size()] - at.time);
      m_Samples.push_back(at.reference + at.increment * k);
    }
  }
}

void FigureStream::OnEnd(const Breakpoint& end) {
  m_Reference.Add(TimeOf(end.time), FromFixed(end.reference) * m_dReferenceScale);
  // At and after its end the replay holds its last reference.
  while (m_Samples.size() < m_SampleTimes.size()) {
    m_Samples.push_back(end.reference);
  }
}

void FigureStream::SetAccelerationPane(FigureSource pane) {
  m_Pane = std::move(pane);
}

void FigureStream::SampleAt(std::vector<std::int64_t> times) {
  m_SampleTimes = std::move(times);
  m_Samples.clear();
  m_Samples.reserve(m_SampleTimes.size());
}

std::vector<std::int64_t> FigureStream::TakeSamples() {
  std::vector<std::int64_t> samples = std::move(m_Samples);
  m_Samples.clear();
  m_SampleTimes.clear();
  return samples;
}

ReportFigure FigureStream::Finish() {
  m_Figure.m_Points = m_Points.Finish();
  m_Figure.m_Reference = m_Reference.Finish();
  m_Figure.m_Increment = m_Increment.Finish();
  if (m_Pane.m_Reached) {
    AddAccelerationPane(m_Pane, m_Figure.m_dTimeFrom, m_Figure.m_dTimeTo, m_Figure.m_nWidth,
                        m_Figure);
    m_Pane = FigureSource();
  }
  ReportFigure figure = std::move(m_Figure);
  m_Figure = ReportFigure();
  return figure;
}

ReportFigure BuildReportFigure(const FigureSource& source, int width, int height,
                               FigureFormat format) {
  if (source.m_PointTimes.size() != source.m_PointReferences.size()) {
    throw std::invalid_argument("the motion has " + std::to_string(source.m_PointTimes.size()) +
                                " times but " + std::to_string(source.m_PointReferences.size()) +
                                " references");
  }
  // Both panes show the whole motion: every point and every breakpoint.
  double from = 0;
  double to = 0;
  bool any = false;
  const auto include = [&](double first, double last) {
    from = any ? std::min(from, first) : first;
    to = any ? std::max(to, last) : last;
    any = true;
  };
  if (!source.m_PointTimes.empty()) {
    include(source.m_PointTimes.front(), source.m_PointTimes.back());
  }
  const std::vector<Breakpoint>& breakpoints = source.m_Breakpoints;
  if (!breakpoints.empty()) {
    include(TimeOf(source, breakpoints.front().time), TimeOf(source, breakpoints.back().time));
  }
  FigureStream stream(source, from, to, width, height, format);
  stream.AddPoints(source.m_PointTimes, source.m_PointReferences);
  if (source.m_Reached) {
    FigureSource pane = source;
    pane.m_PointTimes.clear();
    pane.m_PointReferences.clear();
    pane.m_Breakpoints.clear();
    stream.SetAccelerationPane(std::move(pane));
  }
  // Each breakpoint but the last starts a segment that lasts until the next one; the last is the
  // end.
  for (std::size_t i = 0; i + 1 < breakpoints.size(); ++i) {
    const ReplayedSegment segment{breakpoints[i], breakpoints[i + 1].time - breakpoints[i].time};
    stream.OnSegments(&segment, 1);
  }
  if (!breakpoints.empty()) {
    stream.OnEnd(breakpoints.back());
  }
  return stream.Finish();
}

}  // namespace contour::workbench
