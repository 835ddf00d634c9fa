// The drive code of a checked record with a chosen segment rule.
#pragma once

#include "codegen/segment_lines.h"
#include "framework/cstring.h"

class CInternalData;

namespace contour::codegen {

// Returns the drive code of a checked record with the chosen segment rule. The default rule gives
// exactly the record's own GenerateCode; the two-rate rule keeps its lines before the first
// segment, its execute line after the first SEG line and its end line, and writes each segment by
// the two-rate rule.
[[nodiscard]] CString GenerateCodeByRule(const CInternalData& data, SegmentRule rule);

}  // namespace contour::codegen
