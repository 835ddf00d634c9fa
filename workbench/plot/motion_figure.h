// The report figure of a motion read into a record and of the replay of its code, made as the
// code streams past, without holding the code, its breakpoints or a copy of the points.
#pragma once

#include <cstdint>
#include <string>

#include "codegen/segment_lines.h"
#include "workbench/plot/report_figure.h"
#include "workbench/replay.h"

class CInternalData;

namespace contour::workbench {

// What stopped a figure.
enum class FigureFault {
  kNone,
  kCheck,     // the points fail the point check, so the record has no code of its own
  kReadCode,  // the given code could not be read
  kReplay,    // a line of the code is refused
  kMode,      // the code drives another contouring type than the motion's
};

// A figure, or what stopped it: the message and, for a refused line, its number.
struct MotionFigure {
  FigureFault fault = FigureFault::kNone;
  std::string error;
  std::int64_t line = 0;
  ReportFigure figure;

  [[nodiscard]] bool ok() const { return fault == FigureFault::kNone; }
};

// Builds the figure of the record, named fileName in its title, for a picture of width by height
// in format. Without code, the record's own code by rule is written a piece at a time (it passes
// the point check first, or the figure stops with the check's message and point) and replayed as
// it is written; with code, the given code is read twice through it, once for its length, which
// sets the time range, and once to draw it. The curves are reduced to pixel columns as they
// arrive. Throws std::invalid_argument as BuildReportFigure does for what cannot be drawn.
[[nodiscard]] MotionFigure BuildMotionFigure(const CInternalData& data, const std::string& fileName,
                                             const CodeSource* code, codegen::SegmentRule rule,
                                             int width, int height, FigureFormat format);

}  // namespace contour::workbench
