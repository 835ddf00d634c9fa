// The decoding of drive code back into the contouring motion of the fewest points that makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/segment_lines.h"
#include "workbench/motion_record.h"

namespace contour::workbench {

// What decoding a piece of drive code came to: the motion in the record it was given, or why no
// motion makes the code.
struct DecodeReport {
  // Empty when the record holds the decoded motion; otherwise the cause, about line.
  std::string error;
  // The 1-based line the refusal names.
  std::int64_t line = 0;
  // Set when the refused line cannot be read as a code line at all, rather than being code that
  // no motion makes.
  bool unreadable = false;
  // The points of the decoded motion and the SEG lines of the code, the end line not counted.
  std::size_t points = 0;
  std::size_t segmentLines = 0;
  // The first line at which the code differs from the code that translate makes of the decoded
  // motion with the same rule, 0 when the two are the same byte for byte; the two lines as
  // written, without their line ends. The decoded motion's code then drives the same SEG lines
  // from the same head, written as the generator writes them.
  std::int64_t differentLine = 0;
  std::string givenLine;
  std::string translatedLine;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Decodes drive code read by the replay's reading into the record (whose setup decides the
// variables, their limits and units): the type from the MODE line, the start point from the TUM1
// line, the execute option and the event from the event line and UPD!, and of all the point
// lists whose code under the rule is the code's SEG lines, one of the fewest points. Times are in
// internal units, and so are references, except that a REF0 line's comment naming the first value
// in a unit of the variable keeps that unit and that value. A point that would lie between two
// counts of a whole-number variable, or beyond a variable's limits, is refused with its line.
[[nodiscard]] DecodeReport DecodeCode(MotionRecord& record, std::string_view code,
                                      codegen::SegmentRule rule);

}  // namespace contour::workbench
