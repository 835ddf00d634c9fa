// The reduction of a curve to the pixel columns of a plot.
#include "workbench/plot/column_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace contour::workbench {

namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw std::invalid_argument(what);
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Returns the pixel column of x; the quotient is clamped to the columns as a double before it
// becomes an integer, so a vertex far outside the range cannot overflow the conversion.
std::size_t ColumnOf(double x, double xMin, double scale, int columns) {
  const double at = std::floor((x - xMin) * scale);
  const double last = static_cast<double>(columns - 1);
  return static_cast<std::size_t>(std::clamp(at, 0.0, last));
}

// Appends to out the vertices first..end-1 that one column keeps.
void KeepColumn(std::span<const double> x, std::span<const double> y, std::size_t first,
                std::size_t end, Curve& out) {
  std::size_t low = first;
  std::size_t high = first;
  for (std::size_t i = first + 1; i < end; ++i) {
    if (y[i] < y[low]) {
      low = i;
    }
    if (y[i] > y[high]) {
      high = i;
    }
  }
  std::array<std::size_t, 4> kept = {first, std::min(low, high), std::max(low, high), end - 1};
  std::size_t previous = end;
  for (const std::size_t i : kept) {
    if (i != previous) {
      out.m_X.push_back(x[i]);
      out.m_Y.push_back(y[i]);
      previous = i;
    }
  }
}

}  // namespace

Curve ReduceToColumns(std::span<const double> x, std::span<const double> y, double xMin,
                      double xMax, int columns) {
  if (x.size() != y.size()) {
    Refuse("the curve has " + std::to_string(x.size()) + " times but " + std::to_string(y.size()) +
           " values");
  }
  if (columns < 1) {
    Refuse("the plot is " + std::to_string(columns) + " columns wide; it needs at least 1");
  }
  if (!std::isfinite(xMin) || !std::isfinite(xMax) || !(xMin < xMax)) {
    Refuse("the time range " + Number(xMin) + " to " + Number(xMax) + " is empty");
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      Refuse("vertex " + std::to_string(i) + " is not finite: (" + Number(x[i]) + ", " +
             Number(y[i]) + ")");
    }
    if (i > 0 && x[i] < x[i - 1]) {
      Refuse("vertex " + std::to_string(i) + " goes back in time: " + Number(x[i]) + " after " +
             Number(x[i - 1]));
    }
  }
  const double span = xMax - xMin;
  const double scale = static_cast<double>(columns) / span;
  if (!std::isfinite(span) || !std::isfinite(scale) || !(scale > 0)) {
    Refuse("the time range " + Number(xMin) + " to " + Number(xMax) + " cannot be split into " +
           std::to_string(columns) + " columns");
  }

  Curve out;
  std::size_t first = 0;
  while (first < x.size()) {
    const std::size_t column = ColumnOf(x[first], xMin, scale, columns);
    std::size_t end = first + 1;
    while (end < x.size() && ColumnOf(x[end], xMin, scale, columns) == column) {
      ++end;
    }
    KeepColumn(x, y, first, end, out);
    first = end;
  }
  return out;
}

}  // namespace contour::workbench
