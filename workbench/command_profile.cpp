// The command of a replay at every whole time unit, in a chosen unit of its reference.
#include "workbench/command_profile.h"

#include <algorithm>
#include <cmath>

namespace contour::workbench {

CommandProfile::CommandProfile(std::vector<Breakpoint> breakpoints, double referenceScale)
    : m_Breakpoints(std::move(breakpoints)), m_dScale(referenceScale) {
  if (m_Breakpoints.empty()) {
    m_Breakpoints.push_back({});
  }
  for (const Breakpoint& at : m_Breakpoints) {
    m_dLargestValue = std::max(m_dLargestValue,
                               std::fabs(static_cast<double>(at.reference) / 65536.0 * m_dScale));
    m_dLargestStep =
        std::max(m_dLargestStep, std::fabs(static_cast<double>(at.increment) / 65536.0 * m_dScale));
  }
}

std::int64_t CommandProfile::Duration() const {
  return m_Breakpoints.back().time - m_Breakpoints.front().time;
}

void CommandProfile::Within(std::size_t k, std::int64_t n, double& value, double& step) const {
  const Breakpoint& at = m_Breakpoints[k];
  if (k + 1 == m_Breakpoints.size()) {
    value = static_cast<double>(at.reference) / 65536.0 * m_dScale;
    step = 0;
    return;
  }
  // The reference at a whole unit is exact in 16.16; it becomes a double only once.
  const std::int64_t reference = at.reference + (n - at.time) * at.increment;
  value = static_cast<double>(reference) / 65536.0 * m_dScale;
  step = static_cast<double>(at.increment) / 65536.0 * m_dScale;
}

void CommandProfile::At(std::int64_t n, double& value, double& step) const {
  const std::vector<Breakpoint>& points = m_Breakpoints;
  if (n < points.front().time) {
    // Before the start the first value holds.
    value = static_cast<double>(points.front().reference) / 65536.0 * m_dScale;
    step = 0;
    return;
  }
  const auto after =
      std::upper_bound(points.begin(), points.end(), n,
                       [](std::int64_t t, const Breakpoint& point) { return t < point.time; });
  Within(static_cast<std::size_t>(after - points.begin()) - 1, n, value, step);
}

void CommandProfile::AtFrom(std::int64_t n, std::size_t& cursor, double& value,
                            double& step) const {
  const std::vector<Breakpoint>& points = m_Breakpoints;
  if (n < points.front().time || cursor >= points.size() || n < points[cursor].time) {
    At(n, value, step);
    cursor = 0;
    return;
  }
  while (cursor + 1 < points.size() && points[cursor + 1].time <= n) {
    ++cursor;
  }
  Within(cursor, n, value, step);
}

void CommandProfile::Fill(std::int64_t first, std::size_t count, double* values,
                          double* steps) const {
  const std::vector<Breakpoint>& points = m_Breakpoints;
  std::size_t i = 0;
  // Before the start.
  for (; i < count && first + static_cast<std::int64_t>(i) < points.front().time; ++i) {
    At(first + static_cast<std::int64_t>(i), values[i], steps[i]);
  }
  if (i == count) {
    return;
  }
  const std::int64_t from = first + static_cast<std::int64_t>(i);
  const auto after =
      std::upper_bound(points.begin(), points.end(), from,
                       [](std::int64_t t, const Breakpoint& point) { return t < point.time; });
  std::size_t k = static_cast<std::size_t>(after - points.begin()) - 1;
  for (; i < count; ++i) {
    const std::int64_t n = first + static_cast<std::int64_t>(i);
    while (k + 1 < points.size() && points[k + 1].time <= n) {
      ++k;
    }
    Within(k, n, values[i], steps[i]);
  }
}

}  // namespace contour::workbench
