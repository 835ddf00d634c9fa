// What the whole-process benchmarks take from a finished child, and how they reduce rounds.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace contour::bench {

// Returns the processor time, user and system, that usage records.
inline double ProcessorSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Returns the median of values, the mean of the middle two for an even count; values holds at
// least one.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace contour::bench
