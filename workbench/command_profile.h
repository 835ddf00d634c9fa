// The command that drive code gives at every time: the exact 16.16 replay as a straight line
// between whole time units, held before the start and after the end.
#pragma once

#include <cstdint>
#include <vector>

#include "workbench/replay.h"

namespace contour::workbench {

// The command of a replay in a chosen unit of its reference: at whole time unit n its value and
// its step to unit n + 1, so that at time n + f (0 <= f < 1) it is value + f * step. Before the
// start it holds the first value, after the end the last, each with step 0.
class CommandProfile {
 public:
  // Takes the replay's breakpoints (kept by the reading); one internal unit is referenceScale
  // units of the chosen one.
  CommandProfile(std::vector<Breakpoint> breakpoints, double referenceScale);

  // Gives the value and the step at whole time unit n.
  void At(std::int64_t n, double& value, double& step) const;
  // Gives what At gives, searching from breakpoint cursor on and leaving cursor at the breakpoint
  // found, so that times in increasing order cost one walk over the breakpoints.
  void AtFrom(std::int64_t n, std::size_t& cursor, double& value, double& step) const;
  // Gives the values and the steps at the count whole time units from first on, as At gives them
  // one by one, in a single walk over the breakpoints.
  void Fill(std::int64_t first, std::size_t count, double* values, double* steps) const;
  // Returns the largest magnitude of a value and of a step over all times.
  [[nodiscard]] double LargestValue() const { return m_dLargestValue; }
  [[nodiscard]] double LargestStep() const { return m_dLargestStep; }
  // Returns the length of the replay in time units.
  [[nodiscard]] std::int64_t Duration() const;
  // Returns the breakpoints, in order of time.
  [[nodiscard]] const std::vector<Breakpoint>& Breakpoints() const { return m_Breakpoints; }
  // Returns one internal unit of the reference in the chosen unit.
  [[nodiscard]] double ReferenceScale() const { return m_dScale; }

 private:
  // Gives the value and the step of time unit n within the line that starts at breakpoint k.
  void Within(std::size_t k, std::int64_t n, double& value, double& step) const;

  std::vector<Breakpoint> m_Breakpoints;
  double m_dScale;
  double m_dLargestValue = 0;
  double m_dLargestStep = 0;
};

}  // namespace contour::workbench
