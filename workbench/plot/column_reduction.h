#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace contour::workbench {

// A curve as its vertices, in order of time.
struct Curve {
  std::vector<double> m_X;
  std::vector<double> m_Y;
};

// Reduces a curve to what can be told apart in a plot that is columns pixels wide and shows x
// from xMin to xMax: in each pixel column it keeps the first and the last vertex and those with
// the smallest and the largest y, in their order, so that no peak is lost and the line still
// joins one column to the next. x must not decrease; every value must be finite, columns at
// least 1 and xMin below xMax; otherwise std::invalid_argument names the value at fault.
// Vertices outside [xMin, xMax] count to the first or the last column.
Curve ReduceToColumns(std::span<const double> x, std::span<const double> y, double xMin,
                      double xMax, int columns);

}  // namespace contour::workbench
