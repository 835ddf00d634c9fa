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

}  // namespace

// The points as the code reaches them are taken in chunks of this many; each chunk's derivatives
// and limits are computed with the two points before it and the one after it, which is all that
// the definitions on points look at, so that a long motion's values are never held whole.
constexpr std::size_t kPaneChunk = 8192;

AccelerationPane::AccelerationPane(const FigureSource& source, double from, double to, int width,
                                   bool judge)
    : m_nType(source.m_nType),
      m_strReferenceUnit(source.m_strReferenceUnit),
      m_strTimeUnit(source.m_strTimeUnit),
      m_dSecondsPerTime(source.m_dSecondsPerTime),
      m_Limits(source.m_Limits),
      m_bJudge(judge),
      m_Acceleration(from, to, width),
      m_Marks{ColumnReducer(from, to, width), ColumnReducer(from, to, width),
              ColumnReducer(from, to, width)} {
  if (!judge) {
    m_Given = source.m_Faults;
  }
}

int AccelerationPane::PaneOf(LimitKind kind) const {
  // The reference's pane, the increment's or the acceleration's: a position's jerk has no pane
  // of its own and is marked on the acceleration's.
  const bool position = m_nType == CONTOURING_POSITION;
  return std::min(LimitOrder(kind, position ? CONTOURING_POSITION : CONTOURING_SPEED), 2);
}

void AccelerationPane::Add(double seconds, double value, double time) {
  m_Seconds.push_back(seconds);
  m_Values.push_back(value);
  m_Times.push_back(time);
  if (m_Seconds.size() >= kPaneChunk + 3) {
    Emit(m_nFirst + m_Seconds.size() - 1);
  }
}

void AccelerationPane::Emit(std::size_t end) {
  const bool position = m_nType == CONTOURING_POSITION;
  const double perTime = m_dSecondsPerTime;
  const PointDerivatives d = Derivatives(m_Seconds, m_Values);
  const std::size_t size = std::min(m_Times.size(), d.acceleration.size());
  for (std::size_t i = m_nNext; i < end && i - m_nFirst < size; ++i) {
    m_Acceleration.Add(m_Times[i - m_nFirst], d.acceleration[i - m_nFirst] * perTime * perTime);
  }
  // The value of each pane's curve at a point of the chunk: the reference, the speed of the
  // segment that ends there, the acceleration.
  const auto mark = [&](LimitKind kind, std::size_t point) {
    if (point < m_nNext || point >= end || point - m_nFirst >= size) {
      return;
    }
    const std::size_t i = point - m_nFirst;
    const int pane = PaneOf(kind);
    const double value = pane == 0   ? m_Values[i]
                         : pane == 1 ? d.speed[i] * perTime
                                     : d.acceleration[i] * perTime * perTime;
    m_Marks[static_cast<std::size_t>(pane)].Add(m_Times[i], value);
  };
  if (m_bJudge) {
    for (const LimitFault& fault : JudgeLimits(m_Seconds, m_Values, m_Times, position, m_Limits)) {
      mark(fault.kind, m_nFirst + fault.point);
    }
  } else {
    for (; m_nGiven < m_Given.size() && m_Given[m_nGiven].point < end; ++m_nGiven) {
      mark(m_Given[m_nGiven].kind, m_Given[m_nGiven].point);
    }
  }
  m_nNext = std::max(m_nNext, end);
  // The two points before the next one stay, for its speed and acceleration.
  const std::size_t keep = m_nNext >= m_nFirst + 2 ? m_nNext - 2 : m_nFirst;
  const auto drop = static_cast<std::ptrdiff_t>(keep - m_nFirst);
  m_Seconds.erase(m_Seconds.begin(), m_Seconds.begin() + drop);
  m_Values.erase(m_Values.begin(), m_Values.begin() + drop);
  m_Times.erase(m_Times.begin(), m_Times.begin() + drop);
  m_nFirst = keep;
}

void AccelerationPane::Finish(ReportFigure& figure) {
  // The last chunk ends at the motion's last point, where it comes to rest.
  Emit(m_nFirst + m_Seconds.size());
  const bool position = m_nType == CONTOURING_POSITION;
  const double perTime = m_dSecondsPerTime;
  const std::string unit = m_strReferenceUnit + "/" + m_strTimeUnit + "^2";
  figure.m_bAccelerationPane = true;
  figure.m_strAccelerationLabel =
      std::string(position ? "acceleration" : "change of slope") + " [" + unit + "]";
  figure.m_strAccelerationName =
      std::string(position ? "acceleration" : "change of slope") + " at the points";
  figure.m_Acceleration = m_Acceleration.Finish();
  const std::pair<LimitKind, const std::optional<double>*> kinds[] = {
      {LimitKind::kSpeed, &m_Limits.speed},
      {LimitKind::kAcceleration, &m_Limits.acceleration},
      {LimitKind::kJerk, &m_Limits.jerk}};
  for (const auto& [kind, limit] : kinds) {
    const int order = LimitOrder(kind, m_nType);
    // The jerk of a position has no pane of its own: its faults are marked on the
    // acceleration's, and its limit is not drawn there.
    if (*limit && order <= 2) {
      figure.m_PaneLimits[static_cast<std::size_t>(PaneOf(kind))] =
          **limit * std::pow(perTime, order);
    }
  }
  for (std::size_t pane = 0; pane < m_Marks.size(); ++pane) {
    figure.m_Faults[pane] = m_Marks[pane].Finish();
  }
}

namespace {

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
    while (m_nSampled < m_SampleTimes.size() &&
           m_SampleTimes[m_nSampled] - m_nTimeOrigin < at.time + segments[i].units) {
      const std::int64_t k =
          std::max<std::int64_t>(0, m_SampleTimes[m_nSampled] - m_nTimeOrigin - at.time);
      Sample(at.reference + at.increment * k);
    }
  }
}

void FigureStream::OnEnd(const Breakpoint& end) {
  m_Reference.Add(TimeOf(end.time), FromFixed(end.reference) * m_dReferenceScale);
  // At and after its end the replay holds its last reference.
  while (m_nSampled < m_SampleTimes.size()) {
    Sample(end.reference);
  }
}

void FigureStream::SetAccelerationPane(const FigureSource& pane, bool judge) {
  m_Pane = std::make_unique<AccelerationPane>(pane, m_Figure.m_dTimeFrom, m_Figure.m_dTimeTo,
                                              m_Figure.m_nWidth, judge);
}

void FigureStream::AddReached(double seconds, double value, double time) {
  if (m_Pane) {
    m_Pane->Add(seconds, value, time);
  }
}

void FigureStream::SampleAt(std::vector<std::int64_t> unitTimes, double secondsPerUnit,
                            double timeToIU, double toSteps) {
  m_SampleTimes = std::move(unitTimes);
  m_nSampled = 0;
  m_dSampleSeconds = secondsPerUnit;
  m_dSampleTimeToIU = timeToIU;
  m_dSampleToSteps = toSteps;
}

void FigureStream::Sample(std::int64_t reference) {
  const std::int64_t t = m_SampleTimes[m_nSampled++];
  AddReached(static_cast<double>(t) * m_dSampleSeconds,
             static_cast<double>(reference) / m_dSampleToSteps,
             static_cast<double>(t) / m_dSampleTimeToIU);
}

ReportFigure FigureStream::Finish() {
  m_Figure.m_Points = m_Points.Finish();
  m_Figure.m_Reference = m_Reference.Finish();
  m_Figure.m_Increment = m_Increment.Finish();
  if (m_Pane) {
    m_Pane->Finish(m_Figure);
    m_Pane.reset();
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
    // The points as reached are given whole, with their faults.
    const ReachedPoints& reached = *source.m_Reached;
    stream.SetAccelerationPane(source, false);
    for (std::size_t i = 0; i < reached.times.size(); ++i) {
      stream.AddReached(reached.seconds[i], reached.values[i], reached.times[i]);
    }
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
