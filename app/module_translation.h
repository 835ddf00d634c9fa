// The code that translate makes for a motion, made the way translate makes it: by the loaded
// module for the default segment rule, by the module's own code lines for another rule.
#pragma once

#include <string>

#include "codegen/segment_lines.h"
#include "workbench/motion_points.h"

class CQX_Setup;

namespace contour::app {

// What a tool that replays the code of a motion asks for.
struct TranslationRequest {
  // The module to load for the default rule (empty for the installed one).
  std::string module;
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  // Whether to translate at all: a tool given code of its own only loads the motion, and then
  // runs no point check.
  bool translate = true;
  // Keep the values as given (for a picture), not only their converted form.
  bool keepValues = false;
  // Read the points with the workbench's reading too. A tool that needs only the code (compare,
  // which takes the type from the code's MODE line) does without them when the module translates
  // the motion; a refusal is still read, so that it is told as for any tool.
  bool loadPoints = true;
};

// Loads the motion from its parameter text with the workbench's reading and conversions and,
// when asked, translates it as translate would: the points are in points, the code in code, the
// reading's and the point check's refusals in readError, checkError and checkIndex.
[[nodiscard]] workbench::LoadedMotion TranslateForReplay(CQX_Setup& setup, std::string text,
                                                         const TranslationRequest& request);

}  // namespace contour::app
