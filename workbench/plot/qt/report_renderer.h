// The drawing of report figures with Qt.
#pragma once

// The entry point of the report-figure library, libcontour_plot_qt.so. The host program loads
// the library at run time, only to draw a figure, and finds this one function by name
// (kRenderReportFigureName); everything else in the library is hidden.

#include <string>

#include "workbench/plot/report_figure.h"

extern "C" {

// Draws figure offscreen with QCustomPlot and puts the whole file, in the figure's format, into
// bytes. It creates the QApplication that drawing needs unless one exists, on the "offscreen"
// platform whatever QT_QPA_PLATFORM says. Returns 1 on success; on failure it returns 0 and
// writes a message of at most errorSize - 1 bytes, zero-terminated, to error:
// "out of memory" when an allocation failed. Qt and the libraries under it do not all survive a
// lack of memory, so a host under a memory limit draws in a process of its own.
__attribute__((visibility("default"))) int RenderReportFigure(
    const contour::workbench::ReportFigure* figure, std::string* bytes, char* error, int errorSize);

}  // extern "C"

// The signature of RenderReportFigure, for a host that finds it by name.
using RenderReportFigureFn = int (*)(const contour::workbench::ReportFigure* figure,
                                     std::string* bytes, char* error, int errorSize);

// The name under which the library exports RenderReportFigure.
inline constexpr const char* kRenderReportFigureName = "RenderReportFigure";
