// The figure of a comparison: the command, the trace shifted by the lag, and the error below.
#pragma once

#include <string>

#include "workbench/command_profile.h"
#include "workbench/compare.h"
#include "workbench/plot/report_figure.h"

namespace contour::workbench {

// Returns the report figure of a comparison, drawn as plot draws a motion: the top pane holds
// the command (the exact replay, as the reference line) and the trace shifted back by the lag (as
// the points), the bottom pane the error of each sample; times in the trace's time unit from
// the motion's start, values in its reference unit. motionName and traceName make the title.
// Throws std::invalid_argument as BuildReportFigure does.
[[nodiscard]] ReportFigure BuildCompareFigure(const std::string& motionName, int type,
                                              const std::string& traceName,
                                              const CommandProfile& command, const Trace& trace,
                                              std::int64_t lag, int width, int height,
                                              FigureFormat format);

}  // namespace contour::workbench
