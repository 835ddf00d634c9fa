// The drive code of a checked record with a chosen segment rule.
#pragma once

#include <string>

#include "codegen/segment_lines.h"
#include "framework/cstring.h"

class CInternalData;

namespace contour::codegen {

// The parts of a record's code that do not depend on its segments: every line before the first
// SEG line, the execute line that follows it and the end line.
struct CodeFrame {
  std::string head;
  std::string execute;
  std::string end;
};

// Finds the frame in the code of a record with the same settings and only its first two points,
// so that those lines come from the generator itself at the cost of one segment. Returns false
// when the record has fewer than two points, and so no segment.
[[nodiscard]] bool FindCodeFrame(const CInternalData& data, CodeFrame& frame);

// Returns the drive code of a checked record with the chosen segment rule. The default rule gives
// exactly the record's own GenerateCode; the two-rate rule keeps its lines before the first
// segment, its execute line after the first SEG line and its end line, and writes each segment by
// the two-rate rule.
[[nodiscard]] CString GenerateCodeByRule(const CInternalData& data, SegmentRule rule);

}  // namespace contour::codegen
