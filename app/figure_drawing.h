// The drawing of a report figure into picture bytes by the Qt plot library, in a process of its
// own.
#pragma once

#include <string>

#include "workbench/plot/report_figure.h"

namespace contour::app {

// How a drawing ended.
enum class DrawingOutcome {
  kDrawn,        // The bytes hold the picture.
  kOutOfMemory,  // Memory ran out while the picture was drawn.
  kFailed,       // The library could not be loaded or could not draw; the message says why.
};

// Draws figure into bytes with the plot library installed beside the module. The library, Qt and
// the fonts are loaded in a child process, so that whatever they do when memory runs out (throw
// through Qt, crash in a library that does not check its allocations, wait for a thread that
// could not be started) ends only the child: the program itself reads the picture from a pipe,
// or is told why there is none, and reports it. Returns the outcome; message says what failed.
[[nodiscard]] DrawingOutcome DrawFigure(const workbench::ReportFigure& figure, std::string& bytes,
                                        std::string& message);

}  // namespace contour::app
