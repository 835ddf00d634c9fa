// Drive code of a record with a chosen segment rule.
#include "codegen/rule_code.h"

#include <string>

#include "codegen/code_frame.h"
#include "codegen/segment_text.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"
#include "model/segment_walk.h"

namespace contour::codegen {

CString GenerateCodeByRule(const CInternalData& data, SegmentRule rule) {
  CodeFrame frame;
  if (rule == SegmentRule::kDefault || !FindCodeFrame(data, frame)) {
    return data.GenerateCode();
  }
  CString code;
  std::string& out = code.Str();
  const int count = data.m_Reference.GetValuesCount();
  out.reserve(frame.head.size() + static_cast<std::size_t>(count) * 48 + 64);
  out += frame.head;
  // As with the default rule, a segment of no length (which the point check refuses) gets no
  // line rather than a division by zero.
  bool first = true;
  WalkSegments(data, [&](std::int64_t units, std::int64_t change) {
    const SegmentLines lines = SplitTwoRate(units, change);
    AppendSegmentLine(out, lines.line[0]);
    if (first) {
      out += frame.execute;
      first = false;
    }
    if (lines.count == 2) {
      AppendSegmentLine(out, lines.line[1]);
    }
  });
  out += frame.end;
  return code;
}

}  // namespace contour::codegen
