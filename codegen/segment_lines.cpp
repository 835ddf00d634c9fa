// The segment rules as lists of SEG lines: the two-rate rule and a common form of both.
#include "codegen/segment_lines.h"

#include "codegen/segment_rule.h"

namespace contour::codegen {

SegmentLines SplitTwoRate(std::int64_t units, std::int64_t change) {
  // Division truncates toward zero; stepping the quotient down for a negative remainder gives
  // the floor, so that the remainder lies in [0, units) for either sign of the change.
  std::int64_t quotient = change / units;
  std::int64_t remainder = change % units;
  if (remainder < 0) {
    quotient -= 1;
    remainder += units;
  }
  SegmentLines lines;
  if (remainder == 0) {
    lines.count = 1;
    lines.line[0] = {units, quotient};
    return lines;
  }
  // The faster rate comes first: q + 1 and q never differ in sign (one of them may be 0), so
  // the reference moves one way only inside the segment.
  lines.count = 2;
  lines.line[0] = {remainder, quotient + 1};
  lines.line[1] = {units - remainder, quotient};
  return lines;
}

SegmentLines SplitByRule(SegmentRule rule, std::int64_t units, std::int64_t change) {
  if (rule == SegmentRule::kTwoRate) {
    return SplitTwoRate(units, change);
  }
  const Segment segment = SplitSegment(units, change);
  SegmentLines lines;
  lines.count = segment.hasClosingStep ? 2 : 1;
  lines.line[0] = {segment.count, segment.increment};
  lines.line[1] = {1, segment.closing};
  return lines;
}

std::int64_t ChangeAfter(const SegmentLines& lines, std::int64_t k) {
  const SegmentLine& first = lines.line[0];
  if (k <= first.units) {
    return k * first.increment;
  }
  return first.units * first.increment + (k - first.units) * lines.line[1].increment;
}

bool ParseSegmentRule(std::string_view name, SegmentRule& rule) {
  if (name == "default") {
    rule = SegmentRule::kDefault;
    return true;
  }
  if (name == "two-rate") {
    rule = SegmentRule::kTwoRate;
    return true;
  }
  return false;
}

}  // namespace contour::codegen
