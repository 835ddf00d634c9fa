// The drawing of a report figure into a picture file by the Qt plot library, loaded at run time,
// for every command that writes a picture (plot, compare).
#pragma once

#include <string>

#include "workbench/plot/report_figure.h"

namespace contour::app {

// The smallest and largest picture side, the figure's own (workbench/plot/report_figure.h), which
// Python's pictures keep too.
inline constexpr int kMinPictureSide = workbench::kMinFigureSide;
inline constexpr int kMaxPictureSide = workbench::kMaxFigureSide;

// Reads the picture's format from the end of its name (.png, .svg or .pdf, in any case); false
// for any other name.
[[nodiscard]] bool PictureFormat(const std::string& name, workbench::FigureFormat& format);

// Reads "WxH" into width and height; false when it is not two sides within the limits.
[[nodiscard]] bool ParsePictureSize(const std::string& text, int& width, int& height);

// Draws the figure with the plot library installed beside the module and writes it to output,
// whole or not at all. The library draws in a child process, so that whatever it does when
// memory runs out ends only the child. Returns an empty string, or the message to report; sets
// libraryFault when the library itself could not be loaded, a message about no file. Throws
// std::bad_alloc when memory runs out in the drawing, as any allocation of the program does.
[[nodiscard]] std::string DrawPicture(const workbench::ReportFigure& figure,
                                      const std::string& output, bool& libraryFault);

}  // namespace contour::app
