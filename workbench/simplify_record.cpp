// The simplification of a record's points within a tolerance or to a count.
#include "workbench/simplify_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "workbench/free_points.h"
#include "workbench/record_points.h"
#include "workbench/simplify.h"

namespace contour::workbench {

namespace {

// The exact search of free points runs when its work is expected to stay within this many units
// of segments tried, and a fixed allowance more for each point; beyond, each layer starts from
// its last kLastGates gates.
constexpr double kExactWork = 16777216.0;  // 2^24
constexpr double kExactWorkPerPoint = 32.0;
constexpr std::size_t kLastGates = 24;
// The exact search gives up once its work passes the budget this many times.
constexpr double kGiveWay = 4.0;

// Any tolerance from here on keeps as few points as any larger one.
constexpr double kLargestToleranceSteps = 4503599627370496.0;  // 2^52

// Returns a value of the reference's file unit that stands for a number of 16.16 steps.
double StepsInUnit(double toIU, std::int64_t steps) {
  return static_cast<double>(steps) / 65536.0 / toIU;
}

// Keeps the points at the indices, in order, in both arrays of the record.
void KeepPoints(CInternalData& data, const std::vector<std::size_t>& kept) {
  std::vector<double> times;
  std::vector<double> references;
  times.reserve(kept.size());
  references.reserve(kept.size());
  for (const std::size_t k : kept) {
    times.push_back(data.m_Time.Values()[k]);
    references.push_back(data.m_Reference.Values()[k]);
  }
  data.m_Time.Values() = std::move(times);
  data.m_Reference.Values() = std::move(references);
}

// The gates of the points for a tolerance in 16.16 steps: every point within it, the first and
// the last exactly, times from the first point.
std::vector<Gate> PointGates(const FixedTrajectory& points, std::int64_t tolerance) {
  std::vector<Gate> gates;
  gates.reserve(points.times.size());
  const std::size_t last = points.times.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    const std::int64_t e = i == 0 || i == last ? 0 : tolerance;
    gates.push_back(
        {points.times[i] - points.times[0], points.references[i] - e, points.references[i] + e});
  }
  return gates;
}

// The largest distance between the rule's replay of the placed points and every point of the
// motion at its time, and the point where it is reached.
void MeasurePlaced(const FixedTrajectory& points, const FreePoints& placed,
                   codegen::SegmentRule rule, std::int64_t& largest, std::size_t& at) {
  largest = 0;
  at = 0;
  std::size_t segment = 0;
  for (std::size_t i = 0; i < points.times.size(); ++i) {
    const std::int64_t t = points.times[i] - points.times[0];
    while (segment + 2 < placed.times.size() && placed.times[segment + 1] <= t) {
      ++segment;
    }
    const std::int64_t a = placed.times[segment];
    const std::int64_t n = placed.times[segment + 1] - a;
    const codegen::SegmentLines lines =
        codegen::SplitByRule(rule, n, placed.references[segment + 1] - placed.references[segment]);
    const std::int64_t replayed =
        placed.references[segment] + codegen::ChangeAfter(lines, std::min(t - a, n));
    const std::int64_t off = replayed > points.references[i] ? replayed - points.references[i]
                                                             : points.references[i] - replayed;
    if (off > largest) {
      largest = off;
      at = i;
    }
  }
}

// Places the fewest points within the tolerance in 16.16 steps; the precision is that of the
// record's references. The exact search starts segments from every value reached, at a cost of
// about the values of all gates times the units of a segment; it runs when that fits the
// budget, and otherwise each layer starts only from its last gates, where the farthest
// segments start (the points are then not proven the fewest).
FreePoints Place(const FixedTrajectory& points, std::int64_t tolerance, std::int64_t precision,
                 codegen::SegmentRule rule) {
  const std::vector<Gate> gates = PointGates(points, tolerance);
  FreePointsOptions options;
  options.rule = rule;
  options.precision = precision;
  FreePointsOptions fast = options;
  fast.lastGates = kLastGates;
  FreePoints found = FewestFreePoints(gates, fast);
  if (!found.ok() || found.fewest) {
    return found;
  }
  // Gates too wide to try every value of are sampled by either search, so the exact one would
  // prove nothing more; the default rule on single steps starts a wide run of values as one.
  const bool runs = precision == 1 && rule == codegen::SegmentRule::kDefault;
  double values = 0;
  for (const Gate& gate : gates) {
    const double count = static_cast<double>(gate.high / precision - gate.low / precision + 1);
    if (!runs && count > static_cast<double>(options.valuesPerGate)) {
      return found;
    }
    values += runs ? std::min(count, 17.0) : count;
  }
  const double segment = static_cast<double>(gates.back().time) /
                         static_cast<double>(std::max<std::size_t>(1, found.times.size() - 1));
  const double budget = kExactWork + kExactWorkPerPoint * static_cast<double>(gates.size());
  if (values * segment <= budget) {
    // A prediction that misses by far gives way to the points found already.
    options.mostWork = static_cast<std::int64_t>(kGiveWay * budget);
    FreePoints exact = FewestFreePoints(gates, options);
    if (exact.ok()) {
      return exact;
    }
  }
  return found;
}

// Sets the record's points to the placed ones: each at the time of the point whose gate it lies
// in, as the file gives that time; its reference in the file's unit, the first and the last as
// the file gives them.
void SetPlaced(CInternalData& data, const FreePoints& placed) {
  const double toIU = SelectedUnitToIU(data.m_Reference);
  std::vector<double> times;
  std::vector<double> references;
  times.reserve(placed.gates.size());
  references.reserve(placed.gates.size());
  const std::size_t last = placed.gates.size() - 1;
  for (std::size_t k = 0; k <= last; ++k) {
    const std::size_t i = placed.gates[k];
    times.push_back(data.m_Time.Values()[i]);
    references.push_back(k == 0 || k == last
                             ? data.m_Reference.Values()[i]
                             : static_cast<double>(placed.references[k]) / 65536.0 / toIU);
  }
  data.m_Time.Values() = std::move(times);
  data.m_Reference.Values() = std::move(references);
}

// Places the points freely as the request asks and reports it.
SimplifyReport SimplifyFree(CInternalData& data, const SimplifyRequest& request,
                            SimplifyReport report) {
  const FixedTrajectory points = ConvertedPoints(data);
  const double toIU = SelectedUnitToIU(data.m_Reference);
  const std::int64_t precision = ReferencePrecision(data);
  FreePoints placed;
  std::int64_t tolerance = 0;
  if (request.maxPoints) {
    // The fewest points any tolerance allows: from each point the farthest one within the
    // longest step.
    std::size_t fewest = 1;
    for (std::size_t at = 0; at + 1 < points.times.size(); ++fewest) {
      std::size_t next = at + 1;
      while (next + 1 < points.times.size() && points.times[next + 1] - points.times[at] <= 65535) {
        ++next;
      }
      at = next;
    }
    if (fewest > *request.maxPoints) {
      report.error = "at least " + std::to_string(fewest) +
                     " points are needed, since no step may be longer than 65535 units; " +
                     std::to_string(*request.maxPoints) + " asked for";
      return report;
    }
    // The smallest tolerance, in steps of the precision, that places at most that many points:
    // the search is exact, so fewer points never need a smaller tolerance. Beyond the points'
    // range of values and a few counts every segment within the longest step passes, so the
    // tolerance doubles from one step up to there at most.
    const auto [lowest, highest] =
        std::minmax_element(points.references.begin(), points.references.end());
    std::int64_t high = std::max<std::int64_t>(1, (*highest - *lowest + 4 * 65536) / precision);
    std::int64_t low = -1;
    bool found = false;
    for (std::int64_t trial = 0;; trial = trial == 0 ? 1 : std::min(high, trial * 2)) {
      FreePoints attempt = Place(points, trial * precision, precision, request.rule);
      if (attempt.ok() && attempt.times.size() <= *request.maxPoints) {
        high = trial;
        placed = std::move(attempt);
        found = true;
        break;
      }
      low = trial;
      if (trial >= high) {
        break;
      }
    }
    if (!found) {
      report.error =
          "no placing of at most " + std::to_string(*request.maxPoints) + " points was found";
      return report;
    }
    while (high - low > 1) {
      const std::int64_t middle = low + (high - low) / 2;
      FreePoints attempt = Place(points, middle * precision, precision, request.rule);
      if (attempt.ok() && attempt.times.size() <= *request.maxPoints) {
        high = middle;
        placed = std::move(attempt);
      } else {
        low = middle;
      }
    }
    tolerance = high * precision;
  } else {
    tolerance = ToleranceSteps(request.tolerance.value_or(0.0), toIU);
    placed = Place(points, tolerance, precision, request.rule);
  }
  if (!placed.ok()) {
    report.error = placed.error;
    return report;
  }
  std::vector<std::size_t> all(points.times.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  report.linesBefore = CountSegmentLines(points, all, request.rule);
  FixedTrajectory after;
  after.times = placed.times;
  after.references = placed.references;
  std::vector<std::size_t> every(after.times.size());
  std::iota(every.begin(), every.end(), std::size_t{0});
  report.linesAfter = CountSegmentLines(after, every, request.rule);
  report.kept = placed.times.size();
  report.total = points.times.size();
  report.fewest = placed.fewest;
  report.free = true;
  std::int64_t largest = 0;
  std::size_t at = 0;
  MeasurePlaced(points, placed, request.rule, largest, at);
  report.largestDeviation = StepsInUnit(toIU, largest);
  report.deviationPoint = PointText(data, at);
  report.unit = data.m_Reference.GetSelectedUnit().Str();
  if (request.maxPoints) {
    double shown = StepsInUnit(toIU, tolerance);
    for (int nudge = 0; nudge < 4 && ToleranceSteps(shown, toIU) < tolerance; ++nudge) {
      shown = std::nextafter(shown, INFINITY);
    }
    report.smallestTolerance = shown;
  }
  SetPlaced(data, placed);
  return report;
}

}  // namespace

std::string SimplifyRequestProblem(const SimplifyRequest& request) {
  if (request.maxPoints && *request.maxPoints < 2) {
    return "a motion keeps at least its first and last points; give 2 or more";
  }
  if (!request.maxPoints && request.tolerance && !std::isfinite(*request.tolerance)) {
    return "the tolerance is not a finite number";
  }
  return "";
}

std::int64_t ToleranceSteps(double tolerance, double referenceToIU) {
  // A physical unit rarely converts exactly: one count is 0.18 deg, but 0.18 deg is
  // 0.99999999999999989 counts in doubles. A tolerance within rounding noise of a whole step is
  // taken as that step, as the reading takes values, before it is rounded down.
  double exact = tolerance * referenceToIU * 65536.0;
  const double nearest = std::round(exact);
  if (std::fabs(exact - nearest) <=
      1e-9 + 8 * std::fabs(exact) * std::numeric_limits<double>::epsilon()) {
    exact = nearest;
  }
  const double steps = std::floor(exact);
  return steps >= kLargestToleranceSteps ? static_cast<std::int64_t>(kLargestToleranceSteps)
                                         : static_cast<std::int64_t>(std::max(steps, 0.0));
}

SimplifyReport SimplifyRecord(CInternalData& data, const SimplifyRequest& request) {
  SimplifyReport report;
  report.rule = request.rule;
  int at = 0;
  report.checkError = data.CheckPoints(at).Str();
  if (!report.checkError.empty()) {
    report.checkIndex = at < 0 ? 0 : static_cast<std::size_t>(at);
    report.checkPoint = PointText(data, report.checkIndex);
    return report;
  }
  if (request.free) {
    return SimplifyFree(data, request, report);
  }
  const FixedTrajectory points = ConvertedPoints(data);
  const SimplifyOptions search{request.rule, SimplifySearch::kAuto};
  const double toIU = SelectedUnitToIU(data.m_Reference);
  Simplification result;
  if (request.maxPoints) {
    result = SimplifyToCount(points, *request.maxPoints, ReferencePrecision(data), search);
  } else {
    result = SimplifyWithin(points, ToleranceSteps(request.tolerance.value_or(0.0), toIU), search);
  }
  if (!result.ok()) {
    report.error = result.error;
    return report;
  }
  std::vector<std::size_t> all(points.times.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  report.linesBefore = CountSegmentLines(points, all, request.rule);
  report.linesAfter = CountSegmentLines(points, result.kept, request.rule);
  report.kept = result.kept.size();
  report.total = points.times.size();
  report.fewest = result.fewest;
  report.largestDeviation = StepsInUnit(toIU, result.largestDeviation);
  report.deviationPoint = PointText(data, result.deviationPoint);
  report.unit = data.m_Reference.GetSelectedUnit().Str();
  if (request.maxPoints) {
    double shown = StepsInUnit(toIU, result.tolerance);
    for (int nudge = 0; nudge < 4 && ToleranceSteps(shown, toIU) < result.tolerance; ++nudge) {
      shown = std::nextafter(shown, INFINITY);
    }
    report.smallestTolerance = shown;
  }
  KeepPoints(data, result.kept);
  return report;
}

}  // namespace contour::workbench
