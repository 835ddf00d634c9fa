// The report figure of a motion and its replay: labels, names and reduced curves.
#include "workbench/plot/figure_builder.h"

#include <algorithm>
#include <stdexcept>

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

ReportFigure BuildReportFigure(const FigureSource& source, int width, int height,
                               FigureFormat format) {
  const TypeNames names = NamesOf(source.m_nType);
  if (source.m_PointTimes.size() != source.m_PointReferences.size()) {
    throw std::invalid_argument("the motion has " + std::to_string(source.m_PointTimes.size()) +
                                " times but " + std::to_string(source.m_PointReferences.size()) +
                                " references");
  }
  ReportFigure figure;
  figure.m_Format = format;
  figure.m_nWidth = width;
  figure.m_nHeight = height;
  figure.m_strTitle = source.m_strFileName + " \u2014 " + names.m_szType + " contouring";
  figure.m_strTimeLabel = "time [" + source.m_strTimeUnit + "]";
  figure.m_strReferenceLabel =
      std::string(names.m_szReference) + " [" + source.m_strReferenceUnit + "]";
  const std::string incrementUnit = source.m_strReferenceUnit + "/" + source.m_strTimeUnit;
  figure.m_strIncrementLabel = std::string(names.m_szIncrement) + " [" + incrementUnit + "]";
  figure.m_strPointsName = "points";
  figure.m_strReferenceName = "replayed reference";
  figure.m_strIncrementName = std::string("commanded ") + names.m_szIncrement;
  figure.m_nPointCount = source.m_PointTimes.size();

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
  if (!(to > from)) {
    to = from + 1;
  }
  figure.m_dTimeFrom = from;
  figure.m_dTimeTo = to;
  figure.m_Points = ReduceToColumns(source.m_PointTimes, source.m_PointReferences, from, to, width);

  // The replayed reference runs straight between breakpoints, so its vertices are exact; the
  // increment holds from one breakpoint to the next, so each step has two vertices. Both are
  // reduced as they are made, so that a long motion's curves are never held whole.
  ColumnReducer reference(from, to, width);
  ColumnReducer increment(from, to, width);
  const double incrementScale = source.m_dReferenceScale / source.m_dTimeScale;
  for (std::size_t i = 0; i < breakpoints.size(); ++i) {
    const Breakpoint& at = breakpoints[i];
    const double time = TimeOf(source, at.time);
    reference.Add(time, FromFixed(at.reference) * source.m_dReferenceScale);
    if (i + 1 < breakpoints.size()) {
      const double speed = FromFixed(at.increment) * incrementScale;
      increment.Add(time, speed);
      increment.Add(TimeOf(source, breakpoints[i + 1].time), speed);
    }
  }
  figure.m_Reference = reference.Finish();
  figure.m_Increment = increment.Finish();
  return figure;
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
