// The estimate of a trace's squared error against a command at every lag of a window, by
// cross-correlations through the fast Fourier transform.
#pragma once

#include <cstdint>
#include <vector>

#include "workbench/command_profile.h"

namespace contour::workbench {

// A measured trace on the grid of whole time units: for each sample, in order of time, the unit
// it falls in, how far into that unit it lies (0 <= f < 1) and its value in the command's unit.
struct TraceGrid {
  std::vector<std::int64_t> units;
  std::vector<double> fractions;
  std::vector<double> values;
};

// The estimated sum of squared errors sum_i (value_i - command(time_i - L))^2 at every lag L
// from -mostLag to mostLag, each within bound of the sum that the same errors, computed sample by
// sample, add up to.
struct LagEstimates {
  std::int64_t mostLag = 0;
  // The estimate of lag L at index L + mostLag.
  std::vector<double> sums;
  double bound = 0;
};

// Estimates the squared error at every lag in -mostLag..mostLag. The trace is cut into blocks of
// whole units: a block of many samples is correlated with the command through the transform,
// the expanded square's five sums at once; a block of few samples is summed sample by sample,
// which costs less there. Either way it takes a small part of what summing every lag over every
// sample takes.
[[nodiscard]] LagEstimates EstimateLags(const CommandProfile& command, const TraceGrid& trace,
                                        std::int64_t mostLag);

}  // namespace contour::workbench
