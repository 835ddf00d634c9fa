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

// 17 significant digits are enough to tell any two doubles apart, so a message never shows two
// different times as equal. The longest such text has 24 characters and fits the buffer.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

// Columns have equal width: 5 columns over 0 to 10 give a scale of 0.5, so x = 4 falls in column
// 2. x = 10 gives 5 and is clamped to the last column, 4.
ColumnReducer::ColumnReducer(double xMin, double xMax, int columns) : m_dMin(xMin) {
  if (columns < 1) {
    Refuse("the plot is " + std::to_string(columns) + " columns wide; it needs at least 1");
  }
  if (!std::isfinite(xMin) || !std::isfinite(xMax) || !(xMin < xMax)) {
    Refuse("the time range " + Number(xMin) + " to " + Number(xMax) + " is empty");
  }
  const double span = xMax - xMin;
  m_dScale = static_cast<double>(columns) / span;
  // Finite ends are not enough: -1e308 to 1e308 has an infinite span and so a scale of 0, while a
  // tiny span can make the scale infinite.
  if (!std::isfinite(span) || !std::isfinite(m_dScale) || !(m_dScale > 0)) {
    Refuse("the time range " + Number(xMin) + " to " + Number(xMax) + " cannot be split into " +
           std::to_string(columns) + " columns");
  }
  m_dLastColumn = static_cast<double>(columns - 1);
}

void ColumnReducer::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Refuse("vertex " + std::to_string(m_nCount) + " is not finite: (" + Number(x) + ", " +
           Number(y) + ")");
  }
  // Rising times mean rising columns, so a column that has been closed is never entered again.
  if (m_nCount > 0 && x < m_dPreviousX) {
    Refuse("vertex " + std::to_string(m_nCount) + " goes back in time: " + Number(x) + " after " +
           Number(m_dPreviousX));
  }
  // The quotient is clamped to the columns as a double before it becomes an integer, so a
  // vertex far outside the range cannot overflow the conversion.
  const double at = std::clamp(std::floor((x - m_dMin) * m_dScale), 0.0, m_dLastColumn);
  const auto column = static_cast<std::size_t>(at);
  const Vertex vertex{x, y, m_nCount};
  // The count is tested too because m_nColumn starts at 0: a first vertex in column 0 must still
  // set the column's four vertices.
  if (m_nCount == 0 || column != m_nColumn) {
    if (m_nCount > 0) {
      CloseColumn();
    }
    m_nColumn = column;
    m_First = m_Low = m_High = vertex;
  } else {
    // The first of equal values counts, so a flat stretch keeps only its two ends.
    if (y < m_Low.m_dY) {
      m_Low = vertex;
    }
    if (y > m_High.m_dY) {
      m_High = vertex;
    }
  }
  m_Last = vertex;
  m_dPreviousX = x;
  ++m_nCount;
}

// First and last enclose the two extremes in index order, so one vertex in several roles appears
// in adjacent places and comparing with the previous one removes it. The y values 3, 7, 7 give
// indices 0, 0, 1, 2 and keep three vertices.
void ColumnReducer::CloseColumn() {
  const bool lowFirst = m_Low.m_nIndex <= m_High.m_nIndex;
  const std::array<const Vertex*, 4> kept = {&m_First, lowFirst ? &m_Low : &m_High,
                                             lowFirst ? &m_High : &m_Low, &m_Last};
  const Vertex* previous = nullptr;
  for (const Vertex* vertex : kept) {
    if (previous == nullptr || vertex->m_nIndex != previous->m_nIndex) {
      m_Out.m_X.push_back(vertex->m_dX);
      m_Out.m_Y.push_back(vertex->m_dY);
      previous = vertex;
    }
  }
}

Curve ColumnReducer::Finish() {
  if (m_nCount > 0) {
    CloseColumn();
  }
  // With a count of zero the next Add opens a fresh column and skips the time-order check; the
  // range and the scale stay.
  m_nCount = 0;
  Curve out = std::move(m_Out);
  m_Out = Curve();
  return out;
}

Curve ReduceToColumns(std::span<const double> x, std::span<const double> y, double xMin,
                      double xMax, int columns) {
  // The loop indexes both spans by the length of x.
  if (x.size() != y.size()) {
    Refuse("the curve has " + std::to_string(x.size()) + " times but " + std::to_string(y.size()) +
           " values");
  }
  ColumnReducer reducer(xMin, xMax, columns);
  for (std::size_t i = 0; i < x.size(); ++i) {
    reducer.Add(x[i], y[i]);
  }
  return reducer.Finish();
}

}  // namespace contour::workbench
