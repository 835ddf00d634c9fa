// The SEG lines of a segment by the chosen rule: the module's own, or the two-rate rule.
#pragma once

#include <cstdint>
#include <string_view>

namespace contour::codegen {

// Which rule turns one segment into SEG lines: the module's own rule, or the two-rate rule that
// never reverses inside a segment.
enum class SegmentRule { kDefault, kTwoRate };

// One SEG line: a number of time units and the 16.16 increment added in each of them.
struct SegmentLine {
  std::int64_t units = 0;
  std::int64_t increment = 0;
};

// The one or two SEG lines of one segment, in the order the drive executes them.
struct SegmentLines {
  int count = 0;
  SegmentLine line[2];
};

// Splits a change over a number of units (at least 1) by the two-rate rule: with q the change
// per unit rounded toward minus infinity and r the remainder (0 <= r < units), r units of q + 1
// and then units - r units of q, or one line of q when r is 0. Exact integer arithmetic.
[[nodiscard]] SegmentLines SplitTwoRate(std::int64_t units, std::int64_t change);

// Splits a change over a number of units (at least 1) by the chosen rule; the default rule's
// lines are those of SplitSegment.
[[nodiscard]] SegmentLines SplitByRule(SegmentRule rule, std::int64_t units, std::int64_t change);

// Returns the change that the lines have added after the first k units (0 <= k <= their total
// length), as the drive accumulates it.
[[nodiscard]] std::int64_t ChangeAfter(const SegmentLines& lines, std::int64_t k);

// Reads a rule's command-line name ("default" or "two-rate"); returns false for any other text.
[[nodiscard]] bool ParseSegmentRule(std::string_view name, SegmentRule& rule);

}  // namespace contour::codegen
