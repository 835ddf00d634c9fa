// The comparison of a measured trace with the exact replay of the command it ran: the lag, the
// largest and the RMS error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workbench/command_profile.h"
#include "workbench/lag_search.h"

namespace contour::workbench {

// The lags that compare searches: whole time units from -kMostLag to kMostLag.
inline constexpr std::int64_t kMostLag = 1000;

// A measured trace: each sample's time as given (in the trace's time unit) and in time units of
// the drive from the motion's start, and its value in the trace's reference unit; the samples in
// order of time.
struct Trace {
  std::vector<double> times;
  std::vector<double> unitTimes;
  std::vector<double> values;
  std::string timeUnit;
  std::string referenceUnit;
  // How many internal units one of the trace's reference unit makes, and one time unit of the
  // drive in the trace's time unit.
  double referenceToIU = 1;
  double timeScale = 1;
};

// The largest error of a comparison in magnitude, and the sample where it is: its index and its
// time as the trace gives it.
struct ErrorPeak {
  double value = 0;
  double time = 0;
  std::size_t sample = 0;
};

// The errors of a trace against the command at one lag: error_i = value_i - command(t_i - lag).
struct LagErrors {
  std::int64_t lag = 0;
  // The lag in the trace's time unit.
  double lagInUnit = 0;
  ErrorPeak max;
  // The sum of the squared errors, summed sample by sample.
  long double squares = 0;
  double rms = 0;
};

// What compare reports: the lag (searched or given), the errors after it and at lag 0, the
// number of samples and the units of the values and times.
struct CompareReport {
  bool searched = false;
  LagErrors shifted;
  LagErrors raw;
  std::size_t samples = 0;
  std::string timeUnit;
  std::string referenceUnit;
  // The lags whose errors were summed sample by sample in the search, the rest being ruled out by
  // their estimates.
  std::size_t lagsSummed = 0;
};

// Returns the trace on the grid of whole time units, its values as they are.
[[nodiscard]] TraceGrid GridOf(const Trace& trace);

// Returns the errors of the trace against the command at a lag, summed sample by sample: the
// one definition of the errors, which the search ends with and a brute force over every lag
// gives the same.
[[nodiscard]] LagErrors ErrorsAtLag(const CommandProfile& command, const TraceGrid& grid,
                                    const Trace& trace, std::int64_t lag);

// Compares the trace with the command at the lag given, or, without one, at the lag in
// -kMostLag..kMostLag of the least RMS error (ties to the smallest magnitude, and of two lags of
// one magnitude to the positive one, where the trace follows the command). The search estimates
// every lag through cross-correlations and sums sample by sample only the lags whose estimate
// lies within its bound of the least, so it finds what the brute force finds.
[[nodiscard]] CompareReport CompareTrace(const CommandProfile& command, const Trace& trace,
                                         std::optional<std::int64_t> lag);

}  // namespace contour::workbench
