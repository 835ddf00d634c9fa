// The report figure of a motion and its replay: labels, names and reduced curves.
#include "workbench/plot/figure_builder.h"

#include <algorithm>
#include <stdexcept>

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
  }
}

void FigureStream::OnEnd(const Breakpoint& end) {
  m_Reference.Add(TimeOf(end.time), FromFixed(end.reference) * m_dReferenceScale);
}

ReportFigure FigureStream::Finish() {
  m_Figure.m_Points = m_Points.Finish();
  m_Figure.m_Reference = m_Reference.Finish();
  m_Figure.m_Increment = m_Increment.Finish();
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

FigureSource ReplayedFigureSource(const MotionPoints& points, const Replay& replay,
                                  std::string fileName) {
  FigureSource source;
  source.m_strFileName = std::move(fileName);
  source.m_nType = points.type;
  source.m_strTimeUnit = points.timeUnit;
  source.m_strReferenceUnit = points.referenceUnit;
  source.m_dTimeScale = 1.0 / points.timeToIU;
  source.m_dReferenceScale = 1.0 / points.referenceToIU;
  source.m_PointTimes = points.times;
  source.m_PointReferences = points.references;
  source.m_nTimeOrigin = points.unitTimes.empty() ? 0 : points.unitTimes.front();
  source.m_Breakpoints = replay.breakpoints;
  return source;
}

}  // namespace contour::workbench
