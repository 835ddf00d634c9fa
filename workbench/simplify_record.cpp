// The simplification of a record's points within a tolerance or to a count.
#include "workbench/simplify_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "workbench/record_points.h"
#include "workbench/simplify.h"

namespace contour::workbench {

namespace {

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
    for (int nudge = 0;
         nudge < 4 && std::floor(shown * toIU * 65536.0) < static_cast<double>(result.tolerance);
         ++nudge) {
      shown = std::nextafter(shown, INFINITY);
    }
    report.smallestTolerance = shown;
  }
  KeepPoints(data, result.kept);
  return report;
}

}  // namespace contour::workbench
