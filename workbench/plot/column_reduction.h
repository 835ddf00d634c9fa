// Curves reduced to one point range per pixel column.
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

// Reduces a curve, given one vertex at a time, to what can be told apart in a plot that is
// columns pixels wide and shows x from xMin to xMax, by the rule of ReduceToColumns, without
// holding the whole curve. The constructor, Add and Finish throw std::invalid_argument as
// ReduceToColumns does.
class ColumnReducer {
 public:
  ColumnReducer(double xMin, double xMax, int columns);

  // Takes the next vertex; x must not be below the one before.
  void Add(double x, double y);
  // Returns the reduced curve; the reducer is empty afterwards.
  [[nodiscard]] Curve Finish();

 private:
  // A vertex as it was given.
  struct Vertex {
    double m_dX = 0;
    double m_dY = 0;
    std::size_t m_nIndex = 0;
  };

  // Appends the kept vertices of the current column to the output.
  void CloseColumn();

  double m_dMin;
  double m_dScale;
  double m_dLastColumn;
  Curve m_Out;
  std::size_t m_nCount = 0;
  double m_dPreviousX = 0;
  std::size_t m_nColumn = 0;
  // The current column's first, lowest, highest and last vertex.
  Vertex m_First;
  Vertex m_Low;
  Vertex m_High;
  Vertex m_Last;
};

// Reduces a curve to what can be told apart in a plot that is columns pixels wide and shows x
// from xMin to xMax: in each pixel column it keeps the first and the last vertex and those with
// the smallest and the largest y, in their order, so that no peak is lost and the line still
// joins one column to the next. x must not decrease; every value must be finite, columns at
// least 1 and xMin below xMax; otherwise std::invalid_argument names the value at fault.
// Vertices outside [xMin, xMax] count to the first or the last column.
[[nodiscard]] Curve ReduceToColumns(std::span<const double> x, std::span<const double> y,
                                    double xMin, double xMax, int columns);

}  // namespace contour::workbench
