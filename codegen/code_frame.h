// The lines of a record's drive code that do not depend on its segments.
#pragma once

#include <string>
#include <vector>

#include "codegen/segment_lines.h"

class CInternalData;

namespace contour::codegen {

// The parts of a record's code around its SEG lines: everything before the first (the event,
// the mode, the start and the initial reference), the execute line that follows the first, and
// the end line.
struct CodeFrame {
  std::string head;
  std::string execute;
  std::string end;
};

// Finds the frame of a record's code from the code the generator writes for a record with the
// same settings and only its first two points, so that every line around the segments comes
// from the generator itself. Returns false when that code holds no SEG line (fewer than two
// points).
[[nodiscard]] bool FindCodeFrame(const CInternalData& data, CodeFrame& frame);

// Returns drive code made of the frame and SEG lines, at least one, in the order the drive runs
// them: the head, the first line, the execute line, the other lines and the end line.
[[nodiscard]] std::string FramedCode(const CodeFrame& frame, const std::vector<SegmentLine>& lines);

}  // namespace contour::codegen
