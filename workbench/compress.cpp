// Drive code with few SEG lines within a tolerance of a record's points, in the frame translate
// writes, and its report.
#include "workbench/compress.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "codegen/code_frame.h"
#include "codegen/segment_rule.h"
#include "workbench/line_search.h"
#include "workbench/record_points.h"
#include "workbench/simplify.h"
#include "workbench/simplify_record.h"

namespace contour::workbench {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The search keeps more start points a layer on shorter motions, where it costs little: the
// widest search up to kWideSearch points, a narrower one up to kNarrowSearch, one start point a
// layer beyond, where it runs in about the time of translate.
constexpr std::size_t kWideSearch = 100000;
constexpr std::size_t kNarrowSearch = 400000;

LineSearchOptions SearchFor(std::size_t points) {
  LineSearchOptions options;
  options.beam = points <= kWideSearch ? 4 : points <= kNarrowSearch ? 2 : 1;
  options.tipUnits = points <= kWideSearch ? 8 : 4;
  return options;
}

// The gates of the points for a tolerance in 16.16 steps: every point within it, the first and
// the last exactly, times from the first point; and between two points, where the band that the
// code keeps to bends, a gate of its own. The band is the straight line between the points
// widened by the tolerance, and widened toward the code translate writes for them, which leaves
// the straight line by up to a step a unit until its closing step: so no code swings further from
// the motion between its points than that, and translate's own code is always within the band.
std::vector<Gate> GatesOf(const FixedTrajectory& points, std::int64_t tolerance) {
  std::vector<Gate> gates;
  gates.reserve(points.times.size());
  const std::size_t last = points.times.size() - 1;
  const std::int64_t start = points.times.front();
  for (std::size_t i = 0; i <= last; ++i) {
    const std::int64_t y = points.references[i];
    const std::int64_t e = i == 0 || i == last ? 0 : tolerance;
    gates.push_back({points.times[i] - start, y - e, y + e});
    if (i == last) {
      break;
    }
    const std::int64_t n = points.times[i + 1] - points.times[i];
    const std::int64_t change = points.references[i + 1] - y;
    const Segment segment = SplitSegment(n, change);
    if (n >= 2 && segment.hasClosingStep) {
      // One unit before the next point: the straight line there, and translate's replay after
      // its n - 1 units of the rounded increment.
      const std::int64_t numerator = y * n + (n - 1) * change;
      const std::int64_t lineLow = CeilDiv(numerator, n);
      const std::int64_t lineHigh = FloorDiv(numerator, n);
      const std::int64_t rule = y + segment.count * segment.increment;
      gates.push_back({points.times[i] + n - 1 - start, std::min(lineLow, rule) - tolerance,
                       std::max(lineHigh, rule) + tolerance});
    }
  }
  return gates;
}

// The gates of the points alone, for the bound of runs of points.
std::vector<Gate> PointGatesOf(const FixedTrajectory& points, std::int64_t tolerance) {
  std::vector<Gate> gates;
  gates.reserve(points.times.size());
  const std::size_t last = points.times.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    const std::int64_t y = points.references[i];
    const std::int64_t e = i == 0 || i == last ? 0 : tolerance;
    gates.push_back({points.times[i] - points.times.front(), y - e, y + e});
  }
  return gates;
}

// Returns the SEG lines translate writes for the points, lines of one increment joined where
// they fit one.
std::vector<codegen::SegmentLine> TranslatedLines(const FixedTrajectory& points) {
  std::vector<codegen::SegmentLine> lines;
  const auto add = [&lines](std::int64_t units, std::int64_t increment) {
    if (!lines.empty() && lines.back().increment == increment &&
        lines.back().units + units <= 65535) {
      lines.back().units += units;
    } else {
      lines.push_back({units, increment});
    }
  };
  for (std::size_t i = 0; i + 1 < points.times.size(); ++i) {
    const Segment segment = SplitSegment(points.times[i + 1] - points.times[i],
                                         points.references[i + 1] - points.references[i]);
    add(segment.count, segment.increment);
    if (segment.hasClosingStep) {
      add(1, segment.closing);
    }
  }
  return lines;
}

// A tolerance that any larger one keeps as few lines as: the points' whole range of values and
// a few counts more, within which lines as long as the drive takes, joined on the straight line
// from the first point to the last, stay (and no value of a gate beyond 2^50 steps).
std::int64_t LoosestTolerance(const FixedTrajectory& points) {
  const auto [low, high] = std::minmax_element(points.references.begin(), points.references.end());
  const std::int64_t largest = std::max(*high, -*low);
  return std::min((std::int64_t{1} << 50) - largest, *high - *low + 4 * 65536);
}

// The replayed reference at every point's time, by the lines from the first point: the largest
// distance from a point's reference, and the point where it is reached.
void Measure(const FixedTrajectory& points, const std::vector<codegen::SegmentLine>& lines,
             std::int64_t& largest, std::size_t& at) {
  largest = 0;
  at = 0;
  std::int64_t value = points.references.front();
  std::int64_t time = 0;
  std::size_t line = 0;
  std::int64_t lineStart = 0;
  for (std::size_t i = 0; i < points.times.size(); ++i) {
    const std::int64_t t = points.times[i] - points.times[0];
    while (line < lines.size() && lineStart + lines[line].units <= t) {
      value += lines[line].units * lines[line].increment;
      lineStart += lines[line].units;
      ++line;
    }
    time = lineStart;
    const std::int64_t replayed =
        line < lines.size() ? value + (t - time) * lines[line].increment : value;
    const std::int64_t deviation = replayed > points.references[i]
                                       ? replayed - points.references[i]
                                       : points.references[i] - replayed;
    if (deviation > largest) {
      largest = deviation;
      at = i;
    }
  }
}

// Returns a value of the reference's file unit for a number of 16.16 steps.
double StepsInUnit(double toIU, std::int64_t steps) {
  return static_cast<double>(steps) / 65536.0 / toIU;
}

// Returns the smallest value of the reference's file unit that reads back, rounded down, to at
// least the steps.
double ShownTolerance(double toIU, std::int64_t steps) {
  double shown = StepsInUnit(toIU, steps);
  for (int nudge = 0; nudge < 4 && ToleranceSteps(shown, toIU) < steps; ++nudge) {
    shown = std::nextafter(shown, INFINITY);
  }
  return shown;
}

// Finds the smallest multiple of precision in (low, high] at which fits(multiple) holds, given
// that it holds at high; doubles from one step first, so that the search stays where the answer
// is likely to be.
template <typename Fits>
std::int64_t SmallestFitting(std::int64_t high, Fits&& fits) {
  std::int64_t low = 0;
  if (fits(0)) {
    return 0;
  }
  for (std::int64_t trial = 1; trial < high; trial *= 2) {
    if (fits(trial)) {
      high = trial;
      break;
    }
    low = trial;
  }
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    if (fits(middle)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

}  // namespace

std::string CompressRequestProblem(const CompressRequest& request) {
  if (request.maxLines && *request.maxLines < 1) {
    return "a motion needs at least one SEG line; give 1 or more";
  }
  if (!request.maxLines && request.tolerance && !std::isfinite(*request.tolerance)) {
    return "the tolerance is not a finite number";
  }
  return "";
}

CompressReport CompressRecord(const CInternalData& data, const CompressRequest& request,
                              std::string& code) {
  code.clear();
  CompressReport report;
  report.unit = data.m_Reference.GetSelectedUnit().Str();
  report.timeUnit = data.m_Time.GetSelectedUnit().Str();
  int at = 0;
  report.checkError = data.CheckPoints(at).Str();
  report.points = static_cast<std::size_t>(data.m_Time.GetValuesCount());
  if (!report.checkError.empty()) {
    report.checkIndex = at < 0 ? 0 : static_cast<std::size_t>(at);
    report.checkPoint = PointText(data, report.checkIndex);
    return report;
  }
  codegen::CodeFrame frame;
  if (!codegen::FindCodeFrame(data, frame)) {
    report.error = "the generator writes no SEG line for the motion";
    return report;
  }
  const FixedTrajectory points = ConvertedPoints(data);
  const double toIU = SelectedUnitToIU(data.m_Reference);
  const LineSearchOptions options = SearchFor(points.times.size());
  // The search, or translate's own lines where it writes more or finds none: they are within
  // every band.
  const std::vector<codegen::SegmentLine> translated = TranslatedLines(points);
  const auto search = [&](std::int64_t tolerance) {
    LinePath found = FindLines(GatesOf(points, tolerance), options);
    if (!found.ok() || found.lines.size() > translated.size()) {
      found.error.clear();
      found.lines = translated;
    }
    return found;
  };
  LinePath path;
  std::int64_t tolerance = 0;
  if (request.maxLines) {
    // The smallest tolerance, in steps of the reference's precision, at which the search keeps
    // to the count; the loosest tolerance shows whether any can.
    const std::int64_t precision = ReferencePrecision(data);
    const std::int64_t loosest = LoosestTolerance(points) / precision;
    const auto most = static_cast<std::size_t>(*request.maxLines);
    const std::int64_t duration = points.times.back() - points.times.front();
    const auto fewest = static_cast<std::size_t>((duration + 65534) / 65535);
    if (fewest > most) {
      report.error = "at least " + std::to_string(fewest) +
                     " SEG lines are needed, since no line may be longer than 65535 units; " +
                     std::to_string(most) + " asked for";
      return report;
    }
    LinePath widest = search(loosest * precision);
    if (!widest.ok()) {
      report.error = widest.error;
      return report;
    }
    if (widest.lines.size() > most) {
      report.error = "the search finds no code of at most " + std::to_string(most) +
                     " SEG lines; the fewest it finds are " + std::to_string(widest.lines.size());
      return report;
    }
    const std::int64_t steps = SmallestFitting(loosest, [&](std::int64_t multiple) {
      LinePath trial = search(multiple * precision);
      if (!trial.ok() || trial.lines.size() > most) {
        return false;
      }
      path = std::move(trial);
      return true;
    });
    if (path.lines.empty()) {
      path = std::move(widest);
    }
    tolerance = steps * precision;
    const std::int64_t bound = SmallestFitting(loosest, [&](std::int64_t multiple) {
      return static_cast<std::size_t>(
                 LineRunsBound(PointGatesOf(points, multiple * precision), options.limits)) <= most;
    });
    report.deviationBound = StepsInUnit(toIU, bound * precision);
  } else {
    tolerance =
        std::min(ToleranceSteps(request.tolerance.value_or(0.0), toIU), LoosestTolerance(points));
    path = search(tolerance);
  }
  if (!path.ok()) {
    report.error = path.error;
    return report;
  }
  std::size_t deviationPoint = 0;
  Measure(points, path.lines, report.maxDeviationSteps, deviationPoint);
  code = codegen::FramedCode(frame, path.lines);
  std::vector<std::size_t> all(points.times.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  report.lines = static_cast<std::int64_t>(path.lines.size());
  report.translateLines = CountSegmentLines(points, all, codegen::SegmentRule::kDefault);
  report.lowerBound = LineRunsBound(PointGatesOf(points, tolerance), options.limits);
  report.bytes = code.size();
  report.toleranceSteps = tolerance;
  report.tolerance =
      request.maxLines ? ShownTolerance(toIU, tolerance) : request.tolerance.value_or(0.0);
  report.maxDeviation = StepsInUnit(toIU, report.maxDeviationSteps);
  report.deviationPoint = deviationPoint;
  report.deviationTime = data.m_Time.GetValue(static_cast<int>(deviationPoint));
  report.deviationPointText = PointText(data, deviationPoint);
  return report;
}

}  // namespace contour::workbench
