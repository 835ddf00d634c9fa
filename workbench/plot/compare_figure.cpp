// The report figure of a trace compared with its command.
#include "workbench/plot/compare_figure.h"

#include <algorithm>
#include <stdexcept>

#include "framework/excerpt.h"
#include "workbench/type_names.h"

namespace contour::workbench {

namespace {

// The name of the quantity a type's reference is, as the axis names it.
const char* QuantityOf(int type) {
  static const char* const kNames[] = {"position", "speed", "current", "voltage"};
  if (type < 0 || type > 3) {
    throw std::invalid_argument("the contouring type " + std::to_string(type) + " has no figure");
  }
  return kNames[type];
}

}  // namespace

ReportFigure BuildCompareFigure(const std::string& motionName, int type,
                                const std::string& traceName, const CommandProfile& command,
                                const Trace& trace, std::int64_t lag, int width, int height,
                                FigureFormat format) {
  const std::string quantity = QuantityOf(type);
  ReportFigure figure;
  figure.m_Format = format;
  figure.m_nWidth = width;
  figure.m_nHeight = height;
  // The names' control bytes are shown escaped, as in every message, so that the title is one
  // line in every format.
  figure.m_strTitle = Escaped(motionName) + " \u2014 " + ContouringTypeName(type) +
                      " contouring against " + Escaped(traceName);
  figure.m_strTimeLabel = "time [" + trace.timeUnit + "]";
  figure.m_strReferenceLabel = quantity + " [" + trace.referenceUnit + "]";
  figure.m_strIncrementLabel = "error [" + trace.referenceUnit + "]";
  figure.m_strPointsName =
      lag == 0 ? "trace" : "trace shifted back by its lag of " + std::to_string(lag) + " units";
  figure.m_strReferenceName = "command (exact replay)";
  figure.m_strIncrementName = "error";
  figure.m_nPointCount = trace.times.size();

  // The samples shifted back by the lag, so that they lie over the command they are compared
  // with; the command over the same times, held before its start and after its end.
  const double shift = static_cast<double>(lag) * trace.timeScale;
  const std::vector<Breakpoint>& breakpoints = command.Breakpoints();
  const double start = static_cast<double>(breakpoints.front().time) * trace.timeScale;
  const double end = static_cast<double>(breakpoints.back().time) * trace.timeScale;
  double from = start;
  double to = end;
  if (!trace.times.empty()) {
    from = std::min(from, trace.times.front() - shift);
    to = std::max(to, trace.times.back() - shift);
  }
  if (!(to > from)) {
    to = from + 1;
  }
  figure.m_dTimeFrom = from;
  figure.m_dTimeTo = to;

  ColumnReducer points(from, to, width);
  ColumnReducer errors(from, to, width);
  const TraceGrid grid = GridOf(trace);
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < trace.times.size(); ++i) {
    const double time = trace.times[i] - shift;
    double value = 0;
    double step = 0;
    command.AtFrom(grid.units[i] - lag, cursor, value, step);
    points.Add(time, trace.values[i]);
    errors.Add(time, trace.values[i] - (value + grid.fractions[i] * step));
  }
  figure.m_Points = points.Finish();
  figure.m_Increment = errors.Finish();

  ColumnReducer reference(from, to, width);
  double value = 0;
  double step = 0;
  command.At(breakpoints.front().time, value, step);
  if (from < start) {
    reference.Add(from, value);
  }
  for (const Breakpoint& at : breakpoints) {
    command.At(at.time, value, step);
    reference.Add(static_cast<double>(at.time) * trace.timeScale, value);
  }
  if (to > end) {
    reference.Add(to, value);
  }
  figure.m_Reference = reference.Finish();
  return figure;
}

}  // namespace contour::workbench
