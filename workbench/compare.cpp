// The comparison of a measured trace with the exact replay of its command.
#include "workbench/compare.h"

#include <algorithm>
#include <cmath>

namespace contour::workbench {

TraceGrid GridOf(const Trace& trace) {
  TraceGrid grid;
  const std::size_t count = trace.unitTimes.size();
  grid.units.resize(count);
  grid.fractions.resize(count);
  grid.values = trace.values;
  for (std::size_t i = 0; i < count; ++i) {
    // The reading holds every time within 2^40 units, so its floor converts exactly.
    const double floor = std::floor(trace.unitTimes[i]);
    grid.units[i] = static_cast<std::int64_t>(floor);
    grid.fractions[i] = trace.unitTimes[i] - floor;
  }
  return grid;
}

LagErrors ErrorsAtLag(const CommandProfile& command, const TraceGrid& grid, const Trace& trace,
                      std::int64_t lag) {
  LagErrors errors;
  errors.lag = lag;
  errors.lagInUnit = static_cast<double>(lag) * trace.timeScale;
  std::size_t cursor = 0;
  const std::size_t count = grid.units.size();
  for (std::size_t i = 0; i < count; ++i) {
    double value = 0;
    double step = 0;
    command.AtFrom(grid.units[i] - lag, cursor, value, step);
    const double error = grid.values[i] - (value + grid.fractions[i] * step);
    errors.squares += static_cast<long double>(error) * error;
    if (std::fabs(error) > errors.max.value || i == 0) {
      errors.max = {std::fabs(error), trace.times[i], i};
    }
  }
  errors.rms =
      count == 0 ? 0.0
                 : static_cast<double>(std::sqrt(errors.squares / static_cast<long double>(count)));
  return errors;
}

CompareReport CompareTrace(const CommandProfile& command, const Trace& trace,
                           std::optional<std::int64_t> lag) {
  CompareReport report;
  report.samples = trace.values.size();
  report.timeUnit = trace.timeUnit;
  report.referenceUnit = trace.referenceUnit;
  const TraceGrid grid = GridOf(trace);
  report.raw = ErrorsAtLag(command, grid, trace, 0);
  if (lag) {
    report.shifted = *lag == 0 ? report.raw : ErrorsAtLag(command, grid, trace, *lag);
    return report;
  }
  report.searched = true;
  const LagEstimates estimates = EstimateLags(command, grid, kMostLag);
  const double least = *std::min_element(estimates.sums.begin(), estimates.sums.end());
  // The best lag's estimate is within the bound of its sum, which is at most the sum of the lag of
  // the least estimate, itself within the bound of that estimate.
  const double within = least + 2 * estimates.bound;
  // The lags in the order that decides ties: 0, 1, -1, 2, -2, ...
  bool any = false;
  for (std::int64_t magnitude = 0; magnitude <= kMostLag; ++magnitude) {
    for (const std::int64_t candidate : {magnitude, -magnitude}) {
      if (candidate == -magnitude && magnitude == 0) {
        continue;
      }
      if (estimates.sums[static_cast<std::size_t>(candidate + kMostLag)] > within) {
        continue;
      }
      ++report.lagsSummed;
      LagErrors errors = candidate == 0 ? report.raw : ErrorsAtLag(command, grid, trace, candidate);
      if (!any || errors.squares < report.shifted.squares) {
        report.shifted = errors;
        any = true;
      }
    }
  }
  return report;
}

}  // namespace contour::workbench
