// The library that draws report figures, loaded at run time by whoever draws one.
#pragma once

#include <string>

#include "workbench/plot/qt/report_renderer.h"
#include "workbench/plot/report_figure.h"

namespace contour::workbench {

// The drawing library libcontour_plot_qt.so, loaded from its file for the figures of one caller.
// Qt leaves handlers behind that run at exit, so the library stays mapped after its handle is
// given up. Qt draws in one thread at a time, so figures are drawn one after the other, whatever
// thread asks.
class DrawingLibrary {
 public:
  DrawingLibrary() = default;
  ~DrawingLibrary();
  DrawingLibrary(const DrawingLibrary&) = delete;
  DrawingLibrary& operator=(const DrawingLibrary&) = delete;

  // Loads the library at path; returns an empty string, or the message to show.
  [[nodiscard]] std::string Open(const std::string& path);

  // Draws figure into bytes, in the figure's format; returns an empty string, or the message to
  // show.
  [[nodiscard]] std::string Render(const ReportFigure& figure, std::string& bytes);

 private:
  void* m_pHandle = nullptr;
  RenderReportFigureFn m_Render = nullptr;
};

}  // namespace contour::workbench
